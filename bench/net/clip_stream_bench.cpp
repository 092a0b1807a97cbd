// bench_clip_stream ADDRESS first   — milliseconds from the address to the clip's first frame:
//                                      the remote file opened, the clip indexed, frame 0 decoded.
// bench_clip_stream ADDRESS preload — the whole file brought by the background download in one
//                                      group, as bytes per second.
#include "net/clip_preload.h"
#include "net/remote_file.h"
#include "video/clip_reader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int FirstFrame(const std::string& address)
{
    const auto start = std::chrono::steady_clock::now();
    RemoteFile::Failure failure;
    std::shared_ptr<RemoteFile> file = RemoteFile::Open(address, failure);
    ClipReader reader;
    std::vector<uint8_t> still;
    const ClipContainer container = address.ends_with(".avi") ? ClipContainer::Avi : ClipContainer::QuickTime;
    if (!file || reader.OpenRemote(file, container) != CLIP_OK || !reader.RenderStill(still)) return 1;
    std::printf("%.1f\n", 1000 * Seconds(start));
    return 0;
}

int Preload(const std::string& address)
{
    const auto start = std::chrono::steady_clock::now();
    RemoteFile::Failure failure;
    std::shared_ptr<RemoteFile> file = RemoteFile::Open(address, failure);
    if (!file) return 1;
    PreloadGroup all;
    for (int64_t b = 1; b < file->BlockCount(); ++b) all.blocks.push_back(b);
    all.frames = 1;
    std::shared_ptr<ClipPreload> preload = ClipPreload::Start(file, {all});
    while (preload && preload->Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!preload || preload->DownloadedFrames() != 1) return 1;
    std::printf("%.0f\n", double(file->Size()) / Seconds(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_clip_stream ADDRESS first|preload\n");
        return 2;
    }
    return std::strcmp(argv[2], "first") == 0 ? FirstFrame(argv[1]) : Preload(argv[1]);
}

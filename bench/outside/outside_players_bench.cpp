// bench_outside_players [SECONDS] — frames per second of the three outside players on a
// 640 × 480 clip each (MPEG-2 through the MPEG engine, H.264 through the mp4 library, WMV2
// through the media-player control's decoder), beside `ffmpeg -threads 1 -f null -` on the
// same file, and the median start of an MPEG clip: codecs.dat read, unscrambled, checked and
// loaded, and the first frame decoded.
#include "bench/median_time.h"
#include "video/mp4_library.h"
#include "video/mpeg_engine.h"
#include "video/mpeg_frame_source.h"

#include "av_clip.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

namespace fs = std::filesystem;

int g_frames = 0;
void CountFrame(const uint16_t*, int32_t, int32_t) { ++g_frames; }

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Make(const fs::path& clip, int seconds, const std::string& encode)
{
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=25:duration=" +
                                std::to_string(seconds) + " " + encode + " '" + clip.string() + "'";
    return std::system(command.c_str()) == 0;
}

double FfmpegSeconds(const fs::path& clip)
{
    const std::string command = "ffmpeg -nostdin -v error -threads 1 -i '" + clip.string() + "' -f null -";
    return Seconds([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "ffmpeg failed on %s\n", clip.c_str());
    });
}

int MpegEngineFrames(const fs::path& clip)
{
    // Playback paces itself by the clip's clock; still mode hands every frame over at once.
    MpegEngine engine(InstalledMpegEngine());
    if (engine.Load(MpegEngine::STILLS) != MpegEngine::LOADED || engine.Open(clip.c_str(), nullptr) == 0) return 0;
    g_frames = 0;
    while (engine.Run(CountFrame) == 0) {}
    return g_frames;
}

int Mp4Frames(const fs::path& clip)
{
    Mp4Library mp4(Mp4LibraryPath());
    if (mp4.Open(clip.string()) != Mp4Library::OPENED) return 0;
    std::vector<uint16_t> frame(size_t(mp4.Width()) * size_t(mp4.Height()));
    int frames = 0;
    while (mp4.Decode(frames + 1, frame.data()) >= 1) ++frames;
    return frames;
}

// The control decodes each due frame with exactly this, on its host's clock; here as fast as
// it goes.
int WindowsMediaFrames(const fs::path& clip)
{
    const char* const containers[] = {"asf", nullptr};
    const int codecs[] = {AV_CODEC_ID_WMV2, 0};
    AvClip decoder;
    if (!decoder.Open(clip.c_str(), AvClipKinds{containers, codecs})) return 0;
    std::vector<uint16_t> frame(size_t(decoder.Width()) * size_t(decoder.Height()));
    int frames = 0;
    while (decoder.DecodeNext(frame.data()) >= 0) ++frames;
    return frames;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const fs::path folder = fs::temp_directory_path() / ("nimbalo-outside-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    struct Case {
        const char* player;
        const char* file;
        const char* encode;
        int (*decode)(const fs::path&);
    };
    const Case cases[] = {
        {"MPEG engine (MPEG-2)", "clip.mpg", "-c:v mpeg2video -q:v 3 -f vob", MpegEngineFrames},
        {"mp4 library (H.264)", "clip.mp4", "-c:v libx264 -preset fast -pix_fmt yuv420p", Mp4Frames},
        {"media-player control (WMV2)", "clip.wmv", "-c:v wmv2 -q:v 3", WindowsMediaFrames},
    };
    std::printf("%-30s %8s %10s %10s %8s\n", "640 x 480", "frames", "ours fps", "ffmpeg fps", "ratio");
    for (const Case& c : cases) {
        const fs::path clip = folder / c.file;
        if (!Make(clip, seconds, c.encode)) {
            std::fprintf(stderr, "could not make %s\n", clip.c_str());
            continue;
        }
        int frames = 0;
        const double ours = Seconds([&] { frames = c.decode(clip); });
        const double theirs = FfmpegSeconds(clip);
        std::printf("%-30s %8d %10.1f %10.1f %7.2fx\n", c.player, frames, frames / ours, frames / theirs,
                    ours / theirs);
    }
    const fs::path start = folder / "start.mpg";
    if (Make(start, 1, "-c:v mpeg1video -f mpeg")) {
        const MpegEngineSource engine = InstalledMpegEngine();
        std::vector<uint16_t> frame;
        int width = 0, height = 0;
        int32_t count = 0;
        const double us = MedianMicroseconds(21, [&](int) {
            ReadMpegStill(engine, start.string(), 0, frame, width, height, count);
        });
        std::printf("MPEG clip start (codecs.dat unscrambled, checked, loaded; first frame): median %.1f ms\n",
                    us / 1000);
    }
    fs::remove_all(folder);
    return 0;
}

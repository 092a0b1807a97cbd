// Album save and reopen: a list of 1,000 entries, each with a path, a sound, window/level and
// draw-note slots and a 50 × 50 thumbnail, saved and read back (best of several rounds), and the
// time per entry printed. Then an album of 10,000 entries read once: time, and the memory its
// entries and thumbnails take (resident size before and after).
#include "album/album_file.h"
#include "album/image_list.h"
#include "platform/fs/mount_table.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 5;

// Processor time of this process, so that other work on a shared machine does not count.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Heap memory in use, in bytes.
double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

void Fill(ImageList& list, int count)
{
    list.baseFolder = u"\\Storage Card\\Pictures";
    for (int i = 0; i < count; ++i) {
        ImageEntry& entry = *list.Append(u"IMG_" + std::u16string(std::to_string(10000 + i).begin(), std::to_string(10000 + i).end()) + u".jpg");
        entry.SetSound(u"\\Storage Card\\Sounds\\note.wav");
        entry.viewFlags = VIEW_FIT, entry.zoom = 0.25f, entry.width = 4000, entry.height = 3000, entry.bitsPerPixel = 24;
        entry.slots[0] = {SLOT_WINDOW_LEVEL, 0, std::vector<uint8_t>(32, 1)};
        entry.slots[1] = {SLOT_DRAW_NOTES, 0, std::vector<uint8_t>(120, 2)};
        entry.thumbnail = ThumbnailBitmap::Create(50, 50);
        std::memset(entry.thumbnail.Pixels(), i & 0xFF, entry.thumbnail.PixelBytes());
    }
}

}  // namespace

int main()
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("nimbalo-album-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    SetDeviceRoot((work / "device").string());
    const std::u16string path = u"\\bench.mab";

    ImageList list;
    Fill(list, 1000);
    double save = 1e30, open = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        double start = CpuSeconds();
        if (WriteAlbum(list, path) != 0) return std::fprintf(stderr, "album_file_bench: save failed\n"), 1;
        save = std::min(save, CpuSeconds() - start);
        ImageList back;
        start = CpuSeconds();
        if (OpenAlbum(back, path) != 0 || back.Count() != 1000) return std::fprintf(stderr, "album_file_bench: open failed\n"), 1;
        open = std::min(open, CpuSeconds() - start);
    }
    const auto bytes = std::filesystem::file_size(work / "device" / "bench.mab");
    std::printf("album of 1,000 entries (%.1f MB), processor time, best of %d rounds\n", double(bytes) / 1e6, kRounds);
    std::printf("  save    %7.1f ms   %6.1f us per entry\n", save * 1e3, save * 1e6 / 1000);
    std::printf("  reopen  %7.1f ms   %6.1f us per entry\n", open * 1e3, open * 1e6 / 1000);

    {
        ImageList big;
        Fill(big, 10000);
        if (WriteAlbum(big, path) != 0) return 1;
    }
    const double before = HeapBytes();
    ImageList back;
    const double start = CpuSeconds();
    if (OpenAlbum(back, path) != 0 || back.Count() != 10000) return 1;
    const double openBig = CpuSeconds() - start;
    std::printf("album of 10,000 entries with thumbnails: read in %.0f ms of processor time, %.0f MB of memory for its entries\n",
                openBig * 1e3, (HeapBytes() - before) / 1e6);
    std::filesystem::remove_all(work);
    return 0;
}

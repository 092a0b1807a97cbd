// The strip filling with 10,000 entries, on the head-less screen with the program's own list,
// loader and strip (the picture view is not part of this: the current entry's decode stands in
// for it). Two cases:
//   folder  a folder of 10,000 small JPEG files opened by one of its pictures: the loader decodes
//           the current entry, then the visible cells, then the rest;
//   album   an album of the same 10,000 entries with stored thumbnails (made beforehand with
//           `nimbalo-tool album create`): only the current entry needs decoding.
// Printed: the time to the first complete screen (the current entry decoded and every visible
// cell painted with its thumbnail) and how much of it the open took, the longest the
// user-interface thread was then busy with one message while the strip filled, the time until
// the strip was full, the processor time, and the peak resident memory. Wall times depend on
// how busy the machine is: the script prints the load average beside them.
//
// usage: strip_fill_bench folder|album DEVICE_ROOT   (bench/album/strip_fill_bench.sh makes the files)
#include "album/album_file.h"
#include "album/thumbnail_strip.h"
#include "framework/application.h"
#include "imaging/codec_registry.h"
#include "platform/display/screen.h"
#include "platform/fs/mount_table.h"
#include "resources/program_resources.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

LRESULT PlainFrame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, message, wParam, lParam); }

// The current entry decoded and every cell on screen holding its thumbnail.
bool FirstScreenComplete(ThumbnailStrip& strip)
{
    WorkerThread::Lock lock(strip.Loader().Thread());
    const ImageList& list = strip.Loader().List();
    const ImageEntry* current = list.Current();
    if (!current || current->loadState != LOAD_DONE) return false;
    const StripGrid& grid = strip.Grid();
    for (int row = 0; row < grid.visibleRows; ++row)
        for (int column = strip.ScrollLine(); column < strip.ScrollLine() + grid.visibleColumns; ++column) {
            const ImageEntry* entry = list.At(grid.CellIndex(row, column));
            if (entry && !entry->thumbnail) return false;
        }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "folder") != 0 && std::strcmp(argv[1], "album") != 0)) {
        std::fprintf(stderr, "usage: strip_fill_bench folder|album DEVICE_ROOT\n");
        return 2;
    }
    const bool album = std::strcmp(argv[1], "album") == 0;
    SetDeviceRoot(argv[2]);
    DisplayOptions options;
    options.headless = true;
    std::string error;
    if (!StartDisplay(options, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    RegisterProgramResources(nullptr);
    Application application(nullptr, u"Nimbalo");
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainFrame;
    wc.lpszClassName = u"BenchFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, u"BenchFrame", nullptr, WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);

    CodecRegistry codecs;
    ImageList list;
    ThumbnailLoader loader(list, codecs);
    ThumbnailStrip strip(loader);
    strip.CreateStrip(frame, kStripPaneId);
    MoveWindow(strip, 0, 0, 240, 72, FALSE);
    ShowWindow(strip, SW_SHOW);

    const Clock::time_point start = Clock::now();
    const int count = list.Open(codecs, album ? u"\\album.mab" : u"\\Pictures\\p05000.jpg", false);
    if (count != 10000) return std::fprintf(stderr, "strip_fill_bench: opened %d entries\n", count), 1;
    strip.Attach(frame);
    strip.RequestLoad(list.currentIndex);  // what the frame does to show the current entry
    UpdateWindow(strip);
    Clock::time_point last = Clock::now();
    const double openStep = Milliseconds(start, last);
    double longestStep = 0;
    double firstScreen = -1;
    for (;;) {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&message);
            const Clock::time_point now = Clock::now();
            longestStep = std::max(longestStep, Milliseconds(last, now));
            last = now;
        }
        if (firstScreen < 0 && FirstScreenComplete(strip)) firstScreen = Milliseconds(start, Clock::now());
        if (!loader.IsRunning() && firstScreen >= 0) break;
        WaitServingSentMessages([&] { return PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE) || !loader.IsRunning(); }, 50);
        last = Clock::now();
    }
    const double full = Milliseconds(start, Clock::now());
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("%s of 10,000 entries:\n  first complete screen %.0f ms (aim < 500), of which opening and attaching %.0f ms\n"
                "  longest user-interface step while the strip fills %.1f ms (aim < 50)\n"
                "  strip full after %.0f ms; %.0f ms of processor time in all; peak resident %.0f MB%s\n",
                album ? "album" : "folder", firstScreen, openStep, longestStep, full, cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6,
                PeakResidentKilobytes() / 1024.0, album ? " (aim < 300)" : "");
    DestroyWindow(frame);
    StopDisplay();
    return 0;
}

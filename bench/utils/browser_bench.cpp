// The browser opened head-less on a folder of many files: how long until its first screen is
// complete, what each listed file costs in memory beside its name, and how long a page scroll
// of the details view takes to repaint; `ls -l` on the same folder gives the ratio.
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_view.h"
#include "platform/display/screen.h"
#include "platform/fs/file_api.h"
#include "platform/fs/mount_table.h"
#include "platform/registry/registry.h"
#include "resources/program_resources.h"
#include "utils/browse_file.h"
#include "utils/file_item.h"

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr UINT kRun = WM_APP + 7;
constexpr int kListId = 701;
constexpr int kViewModeId = 705;
constexpr int kPages = 40;

double Milliseconds(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Processor time of the whole program, which a loaded machine does not stretch as it does the
// time on the clock.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Runs `work` once the browser's queue has nothing left to do but paint, after painting.
struct WhenSettled {
    std::function<void()> work;
    HWND window = nullptr;

    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != kRun) return DefWindowProc(hwnd, message, wParam, lParam);
        MSG waiting{};
        if (PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE) && waiting.message != WM_PAINT && waiting.message != WM_TIMER) {
            PostMessage(hwnd, kRun, 0, 0);
            return 0;
        }
        MSG paint{};
        while (PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&paint);
        reinterpret_cast<WhenSettled*>(GetWindowLongPtr(hwnd, GWL_USERDATA))->work();
        return 0;
    }

    explicit WhenSettled(std::function<void()> w) : work(std::move(w))
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = Procedure;
        wc.lpszClassName = u"BenchSettle";
        RegisterClass(&wc);
        window = CreateWindowEx(0, u"BenchSettle", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
        PostMessage(window, kRun, 0, 0);
    }
    ~WhenSettled() { DestroyWindow(window); }
};

HWND Browser()
{
    HWND active = GetActiveWindow();
    return active && GetDlgItem(active, kListId) ? active : nullptr;
}

void MakeFolder(const fs::path& folder, int files, size_t* nameBytes)
{
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "holiday_%05d.%s", i, i % 3 == 0 ? "jpg" : i % 3 == 1 ? "bmp" : "gif");
        std::ofstream(folder / name) << std::string(size_t(i % 7) * 100, 'x');
        *nameBytes += (std::char_traits<char>::length(name) + 1) * sizeof(char16_t);
    }
}

// The platform's listing alone, in processor time: what any program pays to enumerate the folder.
double EnumerationMilliseconds(const char16_t* pattern)
{
    const double start = CpuMilliseconds();
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(pattern, &data);
    int count = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do ++count;
        while (FindNextFileW(search, &data));
        FindClose(search);
    }
    return count > 0 ? CpuMilliseconds() - start : -1;
}

// `ls -l` on the folder: processor time of the child (user and system) and time on the clock.
void RunLs(const fs::path& folder, double* cpuMs, double* wallMs)
{
    const std::string command = "ls -l --color=never '" + folder.string() + "' > /dev/null";
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return;
    *wallMs = Milliseconds(start);
    getrusage(RUSAGE_CHILDREN, &after);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    *cpuMs = ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
}

}  // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const fs::path root = fs::temp_directory_path() / ("nimbalo-browser-bench-" + std::to_string(getpid()));
    size_t nameBytes = 0;
    MakeFolder(root / "My Documents" / "Many", files, &nameBytes);
    SetDeviceRoot(root.string());
    SetStorageCardFolder((root.string() + "-card"));
    UseRegistryFile(root.string() + "-registry.txt");

    DisplayOptions options;
    options.headless = true;
    std::string error;
    if (!StartDisplay(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    RegisterProgramResources(nullptr);

    // A first run warms the font cache and the icon lists, as a program that has shown its
    // first screen has; the measured runs follow.
    double firstScreenMs = 0, firstScreenCpuMs = 0, repaintMs = 0, repaintCpuMs = 0;
    long heapPerFile = 0;
    for (int run = 0; run < 3; ++run) {
        WCHAR path[MAX_PATH] = u"\\My Documents\\Many\\*.*";
        const size_t heapBefore = mallinfo2().uordblks;
        const auto start = Clock::now();
        const double cpuStart = CpuMilliseconds();
        WhenSettled measure([&] {
            firstScreenMs = Milliseconds(start);
            firstScreenCpuMs = CpuMilliseconds() - cpuStart;
            heapPerFile = (long(mallinfo2().uordblks) - long(heapBefore) - long(nameBytes)) / files;
            HWND list = GetDlgItem(Browser(), kListId);
            SendMessage(GetDlgItem(Browser(), kViewModeId), BM_CLICK, 0, 0);  // details
            UpdateWindow(list);
            const auto scroll = Clock::now();
            const double scrollCpu = CpuMilliseconds();
            for (int page = 0; page < kPages; ++page) {
                SendMessage(list, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(list, 0xFFF0)));
                UpdateWindow(list);
            }
            repaintMs = Milliseconds(scroll) / kPages;
            repaintCpuMs = (CpuMilliseconds() - scrollCpu) / kPages;
            SendMessage(GetDlgItem(Browser(), kViewModeId), BM_CLICK, 0, 0);  // back to the list
            SendMessage(Browser(), WM_COMMAND, IDCANCEL, 0);
        });
        BrowseFile(nullptr, nullptr, path, u"jpg\0bmp\0gif\0", nullptr, nullptr, BROWSE_WILDCARDS | BROWSE_STAR_NAME);
    }
    const double enumerationMs = EnumerationMilliseconds(u"\\My Documents\\Many\\*");
    StopDisplay();
    double lsCpuMs = 0, lsWallMs = 0;
    RunLs(root / "My Documents" / "Many", &lsCpuMs, &lsWallMs);
    std::printf("browser on %d files, first complete screen: %.1f ms on the clock, %.1f ms of processor time\n", files,
                firstScreenMs, firstScreenCpuMs);
    std::printf("  of which the folder's listing (FindFirstFile ... FindNextFile): %.1f ms of processor time\n",
                enumerationMs);
    std::printf("ls -l on the same folder: %.1f ms on the clock, %.1f ms of processor time; ratio browser / ls -l %.2f\n",
                lsWallMs, lsCpuMs, lsCpuMs > 0 ? firstScreenCpuMs / lsCpuMs : 0.0);
    std::printf("memory per listed file beside its name: %ld bytes (FileItem %zu bytes)\n", heapPerFile, sizeof(FileItem));
    std::printf("details view, page scroll repaint: %.2f ms on the clock, %.2f ms of processor time\n", repaintMs,
                repaintCpuMs);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::remove_all(root.string() + "-card", ignored);
    fs::remove(root.string() + "-registry.txt", ignored);
    return 0;
}

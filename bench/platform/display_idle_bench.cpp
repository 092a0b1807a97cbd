// Measures the display layer alone: the time from start to the first complete screen of a
// window with shapes and text, and the processor time used while nothing happens.
// usage: bench_display_idle [--headless] [--scale N] [--idle-seconds N]
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

LRESULT Scene(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        for (int i = 0; i < 8; ++i) {
            HBRUSH brush = CreateSolidBrush(RGB(30 * i, 255 - 30 * i, 128));
            RECT band{0, i * client.bottom / 8, client.right, (i + 1) * client.bottom / 8};
            FillRect(dc, &band, brush);
            DeleteObject(brush);
        }
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, u"Nimbalo idles here. Nothing should use the processor now.", -1, &client,
                 DT_CENTER | DT_VCENTER | DT_WORDBREAK);
        Ellipse(dc, 20, 20, 100, 80);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_TIMER) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    int idleSeconds = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--idle-seconds") == 0) idleSeconds = std::atoi(argv[i + 1]);
    const Clock::time_point start = Clock::now();
    DisplayOptions options;
    std::string error;
    int rest = argc;
    if (!ParseDisplayOptions(rest, argv, options, error) || !StartDisplay(options, error)) {
        std::fprintf(stderr, "bench_display_idle: %s\n", error.c_str());
        return 2;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = Scene;
    wc.lpszClassName = u"IdleBench";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, u"IdleBench", nullptr, WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               nullptr, nullptr);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    const double firstScreenMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    SetTimer(hwnd, 1, UINT(idleSeconds * 1000), nullptr);
    const double cpuBefore = CpuSeconds();
    const Clock::time_point idleStart = Clock::now();
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    const double wall = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("back end: %s, scale %d\n", IsHeadless() ? "head-less" : "SDL2 window", ScreenScale());
    std::printf("start to first complete screen: %.1f ms\n", firstScreenMs);
    std::printf("idle CPU over %.1f s: %.2f %% (%.3f s of processor time)\n", wall, 100.0 * cpu / wall, cpu);
    DestroyWindow(hwnd);
    StopDisplay();
    return 0;
}

#include "playback_window.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr UINT_PTR kDueTimer = 1;

LRESULT PlaybackWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The timer only wakes the player; it fires once for each frame.
    if (message == WM_TIMER && wParam == kDueTimer) {
        KillTimer(window, kDueTimer);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

bool PlaybackWindow::Create()
{
    if (window_) return true;
    // Every loaded copy of the engine has its own class, whose procedure lives in that copy.
    char name[sizeof className_ / sizeof className_[0]];
    std::snprintf(name, sizeof name, "MpegEnginePlayback%p", static_cast<void*>(this));
    std::copy(name, name + sizeof name, className_);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = PlaybackWindowProc;
    windowClass.lpszClassName = className_;
    if (!RegisterClass(&windowClass)) return false;
    window_ = CreateWindowEx(0, className_, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!window_) UnregisterClass(className_, nullptr);
    return window_ != nullptr;
}

void PlaybackWindow::Destroy()
{
    if (!window_) return;
    DestroyWindow(window_);
    UnregisterClass(className_, nullptr);
    window_ = nullptr;
}

void PlaybackWindow::Post(uint32_t message, int32_t value) const
{
    if (window_) PostMessage(window_, message, 0, LPARAM(value));
}

void PlaybackWindow::WakeIn(int64_t ms) const
{
    if (!window_) return;
    // A frame already due is woken for by a message: a timer would fire a few milliseconds late.
    if (ms <= 0) PostMessage(window_, WM_NULL, 0, 0);
    else SetTimer(window_, kDueTimer, UINT(std::min<int64_t>(ms, 1000)), nullptr);
}

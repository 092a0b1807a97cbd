#include "platform/window/main_window.h"

#include "platform/window/window.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kStuckExitCode = 3;

struct MainWindowState {
    std::mutex lock;
    HWND window = nullptr;
    bool closePending = false;
    std::once_flag watchdog;
};

MainWindowState& State()
{
    // Never destroyed: the signal thread may still look at it while the program exits.
    static auto* state = new MainWindowState;
    return *state;
}

void StartWatchdog()
{
    std::call_once(State().watchdog, [] {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(kCloseGraceSeconds));
            std::fprintf(stderr, "nimbalo: the program did not end after it was asked to\n");
            _exit(kStuckExitCode);
        }).detach();
    });
}

// True when the close went to the main window (or waits for it).
bool CloseMainWindow(bool remember)
{
    MainWindowState& s = State();
    std::lock_guard guard(s.lock);
    if (s.window && PostMessage(s.window, WM_CLOSE, 0, 0)) return true;
    if (remember) s.closePending = true;
    return remember;
}

}  // namespace

void SetMainWindow(HWND window)
{
    MainWindowState& s = State();
    std::lock_guard guard(s.lock);
    s.window = window;
    if (window && s.closePending) {
        s.closePending = false;
        PostMessage(window, WM_CLOSE, 0, 0);
    }
}

HWND GetMainWindow()
{
    MainWindowState& s = State();
    std::lock_guard guard(s.lock);
    return s.window;
}

void RequestProgramClose()
{
    StartWatchdog();
    if (!CloseMainWindow(false)) PostQuitMessage(0);
}

void CatchTerminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) != 0) continue;
            // This thread has no message loop of its own: without a main window yet, the
            // request waits for it.
            StartWatchdog();
            CloseMainWindow(true);
        }
    }).detach();
}

#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

std::vector<std::pair<UINT, WPARAM>> g_seen;
std::thread::id g_handlerThread;

LRESULT Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER || message == WM_TIMER) {
        g_seen.emplace_back(message, wParam);
        g_handlerThread = std::this_thread::get_id();
        return LRESULT(wParam * 2);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeWindow()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = u"QueueTestClass";
        RegisterClass(&wc);
        registered = true;
    }
    g_seen.clear();
    return CreateWindowEx(0, u"QueueTestClass", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Dispatches until the queue has nothing left.
void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

TEST(MessageQueue, PostedMessagesArriveInOrderAndQuitEndsTheLoop)
{
    HWND hwnd = MakeWindow();
    PostMessage(hwnd, WM_USER + 1, 1, 0);
    PostMessage(hwnd, WM_USER + 2, 2, 0);
    PostQuitMessage(5);
    MSG msg;
    int dispatched = 0;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(g_seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 1, 1}, {WM_USER + 2, 2}}));
    DestroyWindow(hwnd);
}

TEST(MessageQueue, PeekWithoutRemovingLeavesTheMessageAndFiltersByWindow)
{
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(b, WM_USER, 2, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    Drain();
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(MessageQueue, SendFromAWorkerBlocksUntilTheWindowThreadHandlesIt)
{
    HWND hwnd = MakeWindow();
    std::atomic<LRESULT> result{-1};
    std::thread worker([&] { result = SendMessage(hwnd, WM_USER + 3, 21, 0); });
    // The handler runs on this thread, inside the message loop.
    MSG msg;
    while (result == -1) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(g_handlerThread, std::this_thread::get_id());
    DestroyWindow(hwnd);
}

TEST(MessageQueue, WaitingForAWorkerStillServesWhatItSends)
{
    // The loader sends to the window while the window's thread waits for the loader to stop:
    // without serving sent messages in the wait this would deadlock.
    HWND hwnd = MakeWindow();
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) SendMessage(hwnd, WM_USER + 4, WPARAM(i), 0);
        finished = true;
        WakeWaitingThreads();
    });
    EXPECT_TRUE(WaitServingSentMessages([&] { return finished.load(); }, 4000));
    worker.join();
    EXPECT_EQ(g_seen.size(), 20u);
    EXPECT_FALSE(WaitServingSentMessages([] { return false; }, 20));  // times out
    DestroyWindow(hwnd);
}

TEST(MessageQueue, PostFromManyThreadsLosesNothing)
{
    HWND hwnd = MakeWindow();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([hwnd] {
            for (int i = 0; i < 250; ++i) PostMessage(hwnd, WM_USER + 5, 0, 0);
        });
    for (auto& t : threads) t.join();
    Drain();
    EXPECT_EQ(g_seen.size(), 1000u);
    DestroyWindow(hwnd);
}

TEST(MessageQueue, SendToAThreadThatEndedReturnsInsteadOfHanging)
{
    HWND foreign = nullptr;
    std::thread owner([&] { foreign = MakeWindow(); });
    owner.join();
    EXPECT_EQ(SendMessage(foreign, WM_USER, 1, 0), 0);
}

TEST(MessageQueue, TimersFireRepeatedlyUntilKilledAndComeAfterPostedMessages)
{
    HWND hwnd = MakeWindow();
    SetTimer(hwnd, 77, 20, nullptr);
    const auto start = std::chrono::steady_clock::now();
    MSG msg;
    int ticks = 0;
    while (ticks < 3 && GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && msg.wParam == 77) {
            ++ticks;
            PostMessage(hwnd, WM_USER + 6, 0, 0);
        }
        DispatchMessage(&msg);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
    EXPECT_TRUE(KillTimer(hwnd, 77));
    EXPECT_FALSE(KillTimer(hwnd, 77));
    Drain();
    // Each posted message came before the next tick.
    for (size_t i = 0; i + 1 < g_seen.size(); ++i)
        if (g_seen[i].first == WM_TIMER) {
            EXPECT_EQ(g_seen[i + 1].first, UINT(WM_USER + 6));
        }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    DestroyWindow(hwnd);
}

// A modal loop inside a handler, as dialogs and menus run them.
int g_modalDepth = 0;
LRESULT ModalOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 10) {
        ++g_modalDepth;
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            if (msg.message == WM_USER + 11) break;  // the modal loop's own end
            DispatchMessage(&msg);
        }
        --g_modalDepth;
        return 1;
    }
    if (message == WM_USER + 12) {
        g_seen.emplace_back(message, WPARAM(g_modalDepth));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(MessageQueue, NestedModalLoopsDispatchAndReturnToTheOuterLoop)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ModalOwner;
    wc.lpszClassName = u"ModalOwner";
    RegisterClass(&wc);
    g_seen.clear();
    HWND hwnd = CreateWindowEx(0, u"ModalOwner", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PostMessage(hwnd, WM_USER + 10, 0, 0);
    PostMessage(hwnd, WM_USER + 12, 0, 0);
    PostMessage(hwnd, WM_USER + 11, 0, 0);
    PostMessage(hwnd, WM_USER + 12, 0, 0);
    PostQuitMessage(0);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    EXPECT_EQ(g_seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 12, 1}, {WM_USER + 12, 0}}));
    DestroyWindow(hwnd);
}

}  // namespace

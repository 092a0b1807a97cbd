// A second copy of the program finds the first by window class, posts to it and raises it.
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr UINT kHandOver = WM_APP + 0xC5;
constexpr UINT kNotAllowed = WM_APP + 0xC6;

LRESULT FirstCopy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kNotAllowed) _exit(4);  // must never arrive
    if (message == kHandOver) PostQuitMessage(wParam == 7 && lParam == -3 ? 0 : 5);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::u16string ClassName()
{
    const std::string name = "RemoteTest" + std::to_string(getpid());
    return std::u16string(name.begin(), name.end());
}

TEST(RemoteWindow, ASecondCopyFindsPostsToAndRaisesTheFirst)
{
    const std::u16string className = ClassName();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = FirstCopy;
        wc.lpszClassName = className.c_str();
        RegisterClass(&wc);
        AllowRemoteMessage(kHandOver);
        CreateWindowEx(0, className.c_str(), nullptr, WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        MSG msg;
        alarm(10);
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        _exit(int(msg.wParam));
    }
    HWND first = nullptr;
    for (int i = 0; i < 200 && !first; ++i) {
        first = FindWindow(className.c_str(), nullptr);
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(first);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_TRUE(SetForegroundWindow(first));
    EXPECT_FALSE(PostMessage(first, kNotAllowed, 0, 0));  // refused by the first copy
    EXPECT_TRUE(PostMessage(first, kHandOver, 7, -3));
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(IsWindow(first));  // its copy has ended
    EXPECT_EQ(FindWindow(className.c_str(), nullptr), nullptr);
}

}  // namespace

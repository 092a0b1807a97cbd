#include "framework/application.h"
#include "framework/window.h"
#include "test_screen.h"

#include <gtest/gtest.h>

namespace {

const ::testing::Environment* const gScreen = ::testing::AddGlobalTestEnvironment(new HeadlessScreen);

const char16_t* FrameworkClass()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &Window::SharedWindowProcedure;
        wc.lpszClassName = u"RoutingTestClass";
        registered = RegisterClass(&wc) != 0;
    }
    return u"RoutingTestClass";
}

class Probe : public Window {
public:
    int createResult = 0;
    int finalMessages = 0;
    int commands = 0;
    bool sawWindowAtCreate = false;

    int OnCreate(CREATESTRUCT*) override
    {
        sawWindowAtCreate = window_ != nullptr && FromHandle(window_) == this;
        return createResult;
    }
    void OnFinalMessage() override { ++finalMessages; }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        ++commands;
        return LOWORD(wParam) == 42;
    }
};

TEST(WindowRouting, CreationAttachesTheObjectBeforeOnCreate)
{
    Probe probe;
    ASSERT_TRUE(probe.Create(FrameworkClass(), WS_VISIBLE, nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(probe.sawWindowAtCreate);
    HWND hwnd = probe.GetHandle();
    EXPECT_EQ(Window::FromHandle(hwnd), &probe);
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(probe.finalMessages, 1);
    EXPECT_EQ(probe.GetHandle(), nullptr);
}

TEST(WindowRouting, OnCreateMinusOneFailsTheCreation)
{
    Probe probe;
    probe.createResult = -1;
    EXPECT_FALSE(probe.Create(FrameworkClass(), WS_VISIBLE, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(probe.GetHandle(), nullptr);
}

TEST(WindowRouting, AWindowWithoutAnObjectGetsTheDefaultProcessing)
{
    HWND hwnd = CreateWindowEx(0, FrameworkClass(), u"plain", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    WCHAR text[16] = {};
    EXPECT_EQ(GetWindowText(hwnd, text, 16), 5);
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 42, 0), 0);
    DestroyWindow(hwnd);
}

std::vector<WPARAM> gDefaultCommands;

// The procedure under an attached object: what reaches it is what the object left unhandled.
LRESULT RecordUnhandledCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COMMAND) return DefWindowProc(hwnd, message, wParam, lParam);
    gDefaultCommands.push_back(wParam);
    return 7;
}

TEST(WindowRouting, CommandsReachOnCommandAndUnhandledOnesTheDefault)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordUnhandledCommands;
    wc.lpszClassName = u"RoutingDefaultClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, u"RoutingDefaultClass", nullptr, WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    Probe probe;
    ASSERT_TRUE(probe.Attach(hwnd));
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 42, 0), 0) << "handled";
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 43, 0), 7) << "left to the default";
    EXPECT_EQ(probe.commands, 2);
    EXPECT_EQ(gDefaultCommands, std::vector<WPARAM>{43});
    probe.Detach();
    DestroyWindow(hwnd);
}

TEST(WindowRouting, SubclassingKeepsTheOldProcedureAndDetachRestoresIt)
{
    RegisterStandardControls();
    HWND hwnd = CreateWindowEx(0, WC_STATIC, u"sub", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const LONG_PTR original = GetWindowLongPtr(hwnd, GWL_WNDPROC);
    {
        Probe probe;
        ASSERT_TRUE(probe.Attach(hwnd));
        EXPECT_EQ(Window::FromHandle(hwnd), &probe);
        WCHAR text[8] = {};
        EXPECT_EQ(GetWindowText(hwnd, text, 8), 3);  // still answered through the old procedure
        probe.Detach();
    }
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_WNDPROC), original);
    EXPECT_EQ(Window::FromHandle(hwnd), nullptr);
    EXPECT_FALSE(Probe().Attach(nullptr));
    DestroyWindow(hwnd);
}

TEST(WindowRouting, ModifyStyleReportsWhetherAnythingChanged)
{
    Probe probe;
    ASSERT_TRUE(probe.Create(FrameworkClass(), WS_VISIBLE, nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(probe.ModifyStyle(GWL_STYLE, 0, WS_BORDER, SWP_FRAMECHANGED));
    EXPECT_FALSE(probe.ModifyStyle(GWL_STYLE, 0, WS_BORDER, 0));
    EXPECT_TRUE(GetWindowLong(probe.GetHandle(), GWL_STYLE) & LONG(WS_BORDER));
    DestroyWindow(probe.GetHandle());
}

class CountingApplication : public Application {
public:
    using Application::Application;
    int idles = 0;
    void OnIdle() override
    {
        ++idles;
        PostQuitMessage(0);
    }
};

TEST(ApplicationLoop, IdleRunsOnceTheQueueIsEmptyAndTheLoopEndsOnQuit)
{
    CountingApplication application(nullptr, u"Test");
    EXPECT_EQ(Application::Current(), &application);
    Probe probe;
    ASSERT_TRUE(probe.Create(FrameworkClass(), WS_VISIBLE, nullptr, nullptr, nullptr, 0));
    PostMessage(probe.GetHandle(), WM_COMMAND, 42, 0);
    EXPECT_EQ(application.Run(probe.GetHandle()), 0);
    EXPECT_EQ(application.idles, 1);
    EXPECT_EQ(probe.commands, 1);
    DestroyWindow(probe.GetHandle());
}

}  // namespace

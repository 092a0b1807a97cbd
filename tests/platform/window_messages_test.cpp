#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<UINT> g_log;
LONG_PTR g_createResult = 0;

LRESULT CALLBACK_Logging(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(message);
    if (message == WM_CREATE) return g_createResult;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

const char16_t* RegisterLoggingClass()
{
    static bool done = false;
    if (!done) {
        WNDCLASS wc{};
        wc.lpfnWndProc = CALLBACK_Logging;
        wc.lpszClassName = u"LoggingClass";
        wc.cbWndExtra = 3 * sizeof(LONG_PTR);
        EXPECT_NE(RegisterClass(&wc), 0);
        done = true;
    }
    return u"LoggingClass";
}

std::vector<UINT> Without(std::vector<UINT> log, std::initializer_list<UINT> drop)
{
    std::vector<UINT> out;
    for (UINT m : log)
        if (std::find(drop.begin(), drop.end(), m) == drop.end()) out.push_back(m);
    return out;
}

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterLoggingClass();
        g_log.clear();
        g_createResult = 0;
    }
};

TEST_F(WindowMessages, CreationAndDestructionComeInTheUsualOrder)
{
    HWND parent = CreateWindowEx(0, u"LoggingClass", u"Parent", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    EXPECT_EQ(Without(g_log, {WM_ACTIVATE, WM_SETFOCUS, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    HWND child = CreateWindowEx(0, u"LoggingClass", nullptr, WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, parent,
                                reinterpret_cast<HMENU>(42), nullptr, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(GetDlgItem(parent, 42), child);
    EXPECT_EQ(GetParent(child), parent);
    g_log.clear();
    std::vector<std::pair<UINT, bool>> validity;
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(Without(g_log, {WM_KILLFOCUS, WM_ACTIVATE}),
              (std::vector<UINT>{WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

HWND g_madeWhileGoing = nullptr;

LRESULT CALLBACK_MakesAPopupWhileGoing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        g_madeWhileGoing = CreateWindowEx(0, u"LoggingClass", nullptr, WS_POPUP, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A frame that switches its menu bar while it shuts down must not leave the new bar behind with
// a freed owner.
TEST_F(WindowMessages, AWindowOwnedWhileItsOwnerGoesGoesWithIt)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_MakesAPopupWhileGoing;
    wc.lpszClassName = u"MakesAPopupWhileGoing";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND owner = CreateWindowEx(0, u"MakesAPopupWhileGoing", nullptr, 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    EXPECT_TRUE(DestroyWindow(owner));
    ASSERT_TRUE(g_madeWhileGoing);
    EXPECT_FALSE(IsWindow(g_madeWhileGoing));
}

TEST_F(WindowMessages, CreateReturningMinusOneFailsTheCreation)
{
    g_createResult = -1;
    HWND hwnd = CreateWindowEx(0, u"LoggingClass", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(g_log, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowMessages, UnknownClassAndStaleHandlesFailQuietly)
{
    EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND hwnd = CreateWindowEx(0, u"LoggingClass", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(hwnd));
    RECT r;
    EXPECT_FALSE(GetWindowRect(hwnd, &r));
}

LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1) return 7;
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWL_USERDATA));
    return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

TEST_F(WindowMessages, SubclassingKeepsThePreviousProcedureReachable)
{
    HWND hwnd = CreateWindowEx(0, u"LoggingClass", u"abc", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const LONG_PTR previous = SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass));
    SetWindowLongPtr(hwnd, GWL_USERDATA, previous);
    g_log.clear();
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 7);
    EXPECT_TRUE(g_log.empty());
    char16_t text[8];
    EXPECT_EQ(GetWindowText(hwnd, text, 8), 3);  // through the old procedure to the default one
    EXPECT_EQ(std::u16string(text), u"abc");
    EXPECT_EQ(g_log, std::vector<UINT>{WM_GETTEXT});
    SetWindowLongPtr(hwnd, GWL_WNDPROC, previous);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_WNDPROC), previous);
    SetWindowLongPtr(hwnd, DWL_USER, 1234);
    EXPECT_EQ(GetWindowLongPtr(hwnd, DWL_USER), 1234);
    EXPECT_EQ(GetWindowLongPtr(hwnd, 64), 0);  // beyond the extra bytes
    DestroyWindow(hwnd);
}

TEST_F(WindowMessages, MovingAndSizingReportClientGeometry)
{
    HWND hwnd = CreateWindowEx(0, u"LoggingClass", nullptr, WS_VISIBLE | WS_BORDER, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 238);
    EXPECT_EQ(client.bottom, 266);
    g_log.clear();
    MoveWindow(hwnd, 0, 0, 240, 320, FALSE);
    EXPECT_EQ(Without(g_log, {}), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
    g_log.clear();
    MoveWindow(hwnd, 0, 0, 240, 320, FALSE);
    EXPECT_TRUE(g_log.empty());  // nothing changed, nothing said
    POINT p{10, 10};
    ClientToScreen(hwnd, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 11);
    DestroyWindow(hwnd);
}

TEST_F(WindowMessages, FocusActivationAndCaptureNotifyBothSides)
{
    HWND a = CreateWindowEx(0, u"LoggingClass", nullptr, WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowEx(0, u"LoggingClass", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    g_log.clear();
    SetFocus(child);
    EXPECT_EQ(g_log, (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    HWND b = CreateWindowEx(0, u"LoggingClass", nullptr, WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    SetCapture(child);
    g_log.clear();
    SetCapture(b);
    EXPECT_EQ(g_log, std::vector<UINT>{WM_CAPTURECHANGED});
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EnableWindow(child, FALSE);
    EXPECT_FALSE(IsWindowEnabled(child));
    DestroyWindow(b);
    EXPECT_EQ(GetActiveWindow(), a);  // the next window takes over
    DestroyWindow(a);
}

TEST_F(WindowMessages, ZOrderDecidesWhichWindowIsHit)
{
    HWND back = CreateWindowEx(0, u"LoggingClass", nullptr, WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND front = CreateWindowEx(0, u"LoggingClass", nullptr, WS_VISIBLE, 50, 50, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), front);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), back);
    BringWindowToTop(back);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), back);
    ShowWindow(back, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), front);
    EXPECT_EQ(FindWindow(u"loggingclass", nullptr), back);  // front-most of the class, hidden or not
    DestroyWindow(back);
    DestroyWindow(front);
}

}  // namespace

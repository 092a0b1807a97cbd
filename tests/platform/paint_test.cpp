#include "platform/gdi/gdi.h"
#include "platform/window/input_events.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::pair<HWND, UINT>> g_events;

// Paints its client area in the colour kept in its user data.
LRESULT Painter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        g_events.emplace_back(hwnd, message);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtr(hwnd, GWL_USERDATA)));
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, brush);  // clipped to what needs painting
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_HOTKEY:
        g_events.emplace_back(hwnd, message);
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND Make(HWND parent, int x, int y, int w, int h, COLORREF color)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Painter;
        wc.lpszClassName = u"PaintTest";
        RegisterClass(&wc);
        registered = true;
    }
    HWND hwnd = CreateWindowEx(0, u"PaintTest", nullptr, WS_VISIBLE | (parent ? WS_CHILD : 0), x, y, w, h, parent, nullptr,
                               nullptr, nullptr);
    SetWindowLongPtr(hwnd, GWL_USERDATA, LONG_PTR(color));
    InvalidateRect(hwnd, nullptr, TRUE);
    return hwnd;
}

void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

COLORREF ScreenAt(int x, int y)
{
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

int PaintsOf(HWND hwnd)
{
    int n = 0;
    for (auto& [h, m] : g_events) n += (h == hwnd && m == WM_PAINT);
    return n;
}

TEST(Painting, WindowsPaintOnlyTheirVisiblePart)
{
    HWND back = Make(nullptr, 0, 0, 100, 100, RGB(255, 0, 0));
    Make(back, 10, 10, 20, 20, RGB(0, 0, 255));
    HWND front = Make(nullptr, 50, 50, 100, 100, RGB(0, 255, 0));
    Drain();
    EXPECT_EQ(ScreenAt(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(ScreenAt(15, 15), RGB(0, 0, 255));  // the parent did not paint over its child
    EXPECT_EQ(ScreenAt(60, 60), RGB(0, 255, 0));  // the back window did not paint over the front
    EXPECT_EQ(ScreenAt(99, 40), RGB(255, 0, 0));

    // Invalidating the back window repaints it but changes nothing that covers it.
    g_events.clear();
    InvalidateRect(back, nullptr, TRUE);
    Drain();
    EXPECT_EQ(PaintsOf(back), 1);
    EXPECT_EQ(PaintsOf(front), 0);
    EXPECT_EQ(ScreenAt(60, 60), RGB(0, 255, 0));

    // Moving the front window away uncovers the back one, which repaints there.
    g_events.clear();
    MoveWindow(front, 150, 150, 50, 50, TRUE);
    Drain();
    EXPECT_EQ(ScreenAt(60, 60), RGB(255, 0, 0));
    EXPECT_EQ(ScreenAt(160, 160), RGB(0, 255, 0));
    EXPECT_EQ(ScreenAt(120, 120), RGB(0, 130, 132));  // the desktop shows where nothing is

    // Nothing to do: no paints at all.
    g_events.clear();
    Drain();
    EXPECT_TRUE(g_events.empty());
    DestroyWindow(front);
    DestroyWindow(back);
    Drain();
    EXPECT_EQ(ScreenAt(60, 60), RGB(0, 130, 132));
}

TEST(Painting, UpdateWindowPaintsAtOnceAndValidates)
{
    HWND hwnd = Make(nullptr, 0, 0, 40, 40, RGB(255, 255, 0));
    g_events.clear();
    UpdateWindow(hwnd);
    EXPECT_EQ(PaintsOf(hwnd), 1);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
    Drain();
    EXPECT_EQ(PaintsOf(hwnd), 1);
    DestroyWindow(hwnd);
    Drain();
}

TEST(Input, TapsDoubleTapsAndMovesReachTheWindowUnderThePen)
{
    HWND hwnd = Make(nullptr, 0, 0, 100, 100, RGB(0, 0, 0));
    Drain();
    g_events.clear();
    InjectPen(PenAction::Down, 10, 10);
    InjectPen(PenAction::Move, 10, 10);  // no movement: no message
    InjectPen(PenAction::Move, 12, 10);
    InjectPen(PenAction::Up, 12, 10);
    InjectPen(PenAction::Move, 30, 30);  // the stylus does not hover
    InjectPen(PenAction::Down, 13, 11);
    InjectPen(PenAction::Up, 13, 11);
    Drain();
    std::vector<UINT> seen;
    for (auto& [h, m] : g_events)
        if (h == hwnd) seen.push_back(m);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    DestroyWindow(hwnd);
    Drain();
}

TEST(Input, KeysGoToTheFocusAndHotKeysToTheirWindow)
{
    HWND hwnd = Make(nullptr, 0, 0, 100, 100, RGB(0, 0, 0));
    SetFocus(hwnd);
    Drain();
    g_events.clear();
    InjectKey(VK_RETURN, true, false);
    InjectKey(VK_RETURN, false, false);
    Drain();
    std::vector<UINT> seen;
    for (auto& [h, m] : g_events) seen.push_back(m);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));

    ASSERT_TRUE(RegisterHotKey(hwnd, 0x7777, 0, VK_RETURN));
    EXPECT_FALSE(RegisterHotKey(hwnd, 1, 0, VK_RETURN));  // taken
    g_events.clear();
    InjectKey(VK_RETURN, true, false);
    InjectKey(VK_RETURN, false, false);
    Drain();
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].second, UINT(WM_HOTKEY));
    EXPECT_TRUE(UnregisterHotKey(hwnd, 0x7777));
    DestroyWindow(hwnd);
    Drain();
}

}  // namespace

namespace {

TEST(Caret, BlinksByInvertingAndLeavesThePictureAsItWas)
{
    HWND hwnd = Make(nullptr, 0, 0, 100, 100, RGB(255, 255, 255));
    Drain();
    ASSERT_TRUE(CreateCaret(hwnd, nullptr, 2, 10));
    SetCaretPos(10, 10);
    EXPECT_EQ(ScreenAt(10, 10), RGB(255, 255, 255));  // created hidden
    ShowCaret(hwnd);
    EXPECT_EQ(ScreenAt(10, 10), RGB(0, 0, 0));
    // A repaint takes the caret away first and puts it back after.
    InvalidateRect(hwnd, nullptr, TRUE);
    Drain();
    EXPECT_EQ(ScreenAt(10, 10), RGB(0, 0, 0));
    // The blink is a system timer message, handled by the default procedure.
    MSG msg;
    do {
        GetMessage(&msg, nullptr, 0, 0);
        DispatchMessage(&msg);
    } while (msg.message != WM_SYSTIMER);
    EXPECT_EQ(ScreenAt(10, 10), RGB(255, 255, 255));
    DestroyCaret();
    EXPECT_EQ(ScreenAt(10, 10), RGB(255, 255, 255));
    DestroyWindow(hwnd);
    Drain();
}

}  // namespace

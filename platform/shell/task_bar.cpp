// The task bar along the top of the screen: the start icon, the active window's title and a
// clock. Full-screen requests hide it, the start icon and the input-panel button.
#include "platform/shell/shell.h"

#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"
#include "platform/shell/shell_look.h"
#include "platform/window/window.h"

#include <ctime>
#include <iterator>
#include <string>

void RepaintMenuBars();  // menu_bar.cpp: the input-panel button lives on the menu bar

namespace {

constexpr const char16_t* kTaskBarClass = u"HHTaskBar";
constexpr UINT_PTR kRefreshTimer = 1;
// Often enough for the clock and for title changes to show promptly, rare enough to cost
// nothing while the program idles.
constexpr UINT kRefreshMs = 1000;
constexpr int kStartIconX = 5;
constexpr COLORREF kStartMarkBlue = 0x00E6AA78;  // RGB(120, 170, 230)
constexpr int kTitleX = 28;

struct TaskBarState {
    HWND window = nullptr;
    bool taskBarShown = true;
    bool sipButtonShown = true;
    bool startIconShown = true;
    std::u16string shownTitle;
    std::u16string shownClock;
};

TaskBarState& State()
{
    static TaskBarState state;
    return state;
}

std::u16string ActiveTitle()
{
    HWND active = GetForegroundWindow();
    if (!active || active == State().window) return {};
    WCHAR title[128] = {};
    GetWindowText(active, title, 128);
    return title;
}

std::u16string ClockText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::snprintf(text, sizeof(text), "%02d:%02d", local.tm_hour, local.tm_min);
    return std::u16string(text, text + 5);
}

// The system's own mark: a framed landscape, white and pale blue on the bar's dark blue.
void PaintStartIcon(HDC dc)
{
    static const char* const kMark[] = {
        "wwwwwwwwwwwwwwww",
        "w..............w",
        "w..........ww..w",
        "w..........ww..w",
        "w..............w",
        "w.....b........w",
        "w....bbb.......w",
        "w...bbbbb..b...w",
        "w..bbbbbbbbbb..w",
        "w.bbbbbbbbbbbb.w",
        "wbbbbbbbbbbbbbbw",
        "wwwwwwwwwwwwwwww",
    };
    constexpr int kTop = (kTaskBarHeight - int(std::size(kMark))) / 2;
    for (int row = 0; row < int(std::size(kMark)); ++row)
        for (int column = 0; kMark[row][column]; ++column) {
            const char c = kMark[row][column];
            if (c != '.') SetPixel(dc, kStartIconX + column, kTop + row, c == 'w' ? kHighlightText : kStartMarkBlue);
        }
}

void Paint(HWND hwnd)
{
    TaskBarState& state = State();
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillGradient(dc, client, kTaskBarTop, kTaskBarBottom);
    if (state.startIconShown) PaintStartIcon(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Bold));
    RECT clock{client.right - 44, 0, client.right - 6, client.bottom};
    DrawText(dc, state.shownClock.c_str(), int(state.shownClock.size()), &clock, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    RECT title{state.startIconShown ? kTitleX : 6, 0, clock.left - 4, client.bottom};
    DrawText(dc, state.shownTitle.c_str(), int(state.shownTitle.size()), &title,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

void RefreshIfChanged(HWND hwnd)
{
    TaskBarState& state = State();
    std::u16string title = ActiveTitle(), clock = ClockText();
    if (title == state.shownTitle && clock == state.shownClock) return;
    state.shownTitle = std::move(title);
    state.shownClock = std::move(clock);
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT TaskBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        RefreshIfChanged(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

BOOL StartShell(HINSTANCE instance)
{
    TaskBarState& state = State();
    if (state.window) return TRUE;
    WNDCLASS wc{};
    wc.lpfnWndProc = TaskBarProcedure;
    wc.hInstance = instance;
    wc.lpszClassName = kTaskBarClass;
    RegisterClass(&wc);
    state.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTaskBarClass, u"", WS_POPUP | WS_VISIBLE, 0, 0,
                                  ScreenWidth(), kTaskBarHeight, nullptr, nullptr, instance, nullptr);
    if (!state.window) return FALSE;
    state.shownClock = ClockText();
    SetTimer(state.window, kRefreshTimer, kRefreshMs, nullptr);
    return TRUE;
}

void StopShell()
{
    TaskBarState& state = State();
    if (state.window && IsWindow(state.window)) DestroyWindow(state.window);
    state = TaskBarState{};
}

HWND GetTaskBarWindow() { return State().window; }

BOOL SHFullScreen(HWND, DWORD request)
{
    TaskBarState& state = State();
    if (request & SHFS_HIDETASKBAR) state.taskBarShown = false;
    if (request & SHFS_SHOWTASKBAR) state.taskBarShown = true;
    if (request & SHFS_HIDESIPBUTTON) state.sipButtonShown = false;
    if (request & SHFS_SHOWSIPBUTTON) state.sipButtonShown = true;
    if (request & SHFS_HIDESTARTICON) state.startIconShown = false;
    if (request & SHFS_SHOWSTARTICON) state.startIconShown = true;
    if (state.window) {
        ShowWindow(state.window, state.taskBarShown ? SW_SHOWNA : SW_HIDE);
        if (state.taskBarShown) {
            RefreshIfChanged(state.window);
            InvalidateRect(state.window, nullptr, FALSE);
        }
    }
    if (request & (SHFS_HIDESIPBUTTON | SHFS_SHOWSIPBUTTON)) RepaintMenuBars();
    return TRUE;
}

bool IsTaskBarShown() { return State().window && State().taskBarShown; }
bool IsSipButtonShown() { return State().sipButtonShown; }
bool IsStartIconShown() { return State().startIconShown; }

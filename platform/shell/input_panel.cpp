// The input panel and its simple on-screen keyboard. Keys go to the window with the focus as
// WM_CHAR (and WM_KEYDOWN/WM_KEYUP for Backspace and Return); the panel never takes the focus.
#include "platform/shell/input_panel.h"

#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_look.h"
#include "platform/window/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kPanelClass = u"SipWndClass";
constexpr WPARAM SPI_SETSIPINFO = 224;
constexpr int kRows = 4;

enum SpecialKey : char16_t { kShift = 1, kBack = 2, kEnter = 3, kModeSwitch = 4 };

struct PanelState {
    HWND window = nullptr;
    bool on = false;
    bool shifted = false;
    bool symbols = false;
    int pressed = -1;
};

PanelState& State()
{
    static PanelState state;
    return state;
}

struct Key {
    char16_t code;
    const char16_t* label;
    int width;  // in tenths of the row
};

std::vector<Key> RowKeys(int row)
{
    const PanelState& s = State();
    static const char16_t* const letters[3] = {u"qwertyuiop", u"asdfghjkl", u"zxcvbnm"};
    static const char16_t* const symbols[3] = {u"1234567890", u"-/:;()&@\"", u".,?!'_#%"};
    std::vector<Key> keys;
    if (row == 3) {
        keys = {{kModeSwitch, s.symbols ? u"abc" : u"123", 2}, {u',', u",", 1}, {u' ', u"space", 4},
                {u'.', u".", 1}, {kEnter, u"\u21b5", 2}};
        return keys;
    }
    if (row == 2) keys.push_back({kShift, u"\u21e7", 1});
    const char16_t* chars = (s.symbols ? symbols : letters)[row];
    for (const char16_t* c = chars; *c; ++c) keys.push_back({*c, nullptr, 1});
    if (row == 2) keys.push_back({kBack, u"\u2190", 1});
    return keys;
}

RECT KeyRect(int row, int index, const std::vector<Key>& keys, int width)
{
    int units = 0, before = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (int(i) < index) before += keys[i].width;
        units += keys[i].width;
    }
    const int rowHeight = kInputPanelHeight / kRows;
    const int unit = width / std::max(units, 10);
    const int offset = (width - unit * units) / 2;
    const int left = offset + before * unit;
    return {left, row * rowHeight, left + keys[size_t(index)].width * unit, (row + 1) * rowHeight};
}

char16_t Shown(char16_t c)
{
    return State().shifted && c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH back = CreateSolidBrush(RGB(70, 76, 88));
    FillRect(dc, &client, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Normal));
    int flat = 0;
    for (int row = 0; row < kRows; ++row) {
        const std::vector<Key> keys = RowKeys(row);
        for (size_t i = 0; i < keys.size(); ++i, ++flat) {
            RECT r = KeyRect(row, int(i), keys, client.right);
            r.left += 1;
            r.top += 1;
            r.right -= 1;
            r.bottom -= 1;
            const bool lit = flat == State().pressed || (keys[i].code == kShift && State().shifted);
            HBRUSH face = CreateSolidBrush(lit ? kHighlight : RGB(236, 238, 242));
            FillRect(dc, &r, face);
            DeleteObject(face);
            SetTextColor(dc, lit ? kHighlightText : RGB(20, 20, 20));
            std::u16string label = keys[i].label ? keys[i].label : std::u16string(1, Shown(keys[i].code));
            DrawText(dc, label.c_str(), int(label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

void SendKey(char16_t code)
{
    HWND target = GetFocus();
    PanelState& s = State();
    switch (code) {
    case kShift:
        s.shifted = !s.shifted;
        return;
    case kModeSwitch:
        s.symbols = !s.symbols;
        return;
    case kBack:
    case kEnter: {
        const int vk = code == kBack ? VK_BACK : VK_RETURN;
        if (!target) return;
        PostMessage(target, WM_KEYDOWN, WPARAM(vk), 1);
        PostMessage(target, WM_CHAR, code == kBack ? 8 : 13, 1);
        PostMessage(target, WM_KEYUP, WPARAM(vk), 1);
        return;
    }
    default:
        if (target) PostMessage(target, WM_CHAR, Shown(code), 1);
        s.shifted = false;
    }
}

int KeyAt(HWND hwnd, int x, int y, char16_t* code)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    int flat = 0;
    for (int row = 0; row < kRows; ++row) {
        const std::vector<Key> keys = RowKeys(row);
        for (size_t i = 0; i < keys.size(); ++i, ++flat) {
            const RECT r = KeyRect(row, int(i), keys, client.right);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                *code = keys[i].code;
                return flat;
            }
        }
    }
    return -1;
}

LRESULT PanelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    PanelState& s = State();
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        char16_t code = 0;
        s.pressed = KeyAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &code);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        char16_t code = 0;
        const int key = KeyAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &code);
        if (key >= 0 && key == s.pressed) SendKey(code);
        s.pressed = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

RECT PanelRect()
{
    const int bottom = ScreenHeight() - kMenuBarHeight;
    return {0, bottom - kInputPanelHeight, ScreenWidth(), bottom};
}

void TellTopLevelWindows()
{
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w != State().window) SendMessage(w, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
}

void SetPanel(bool on)
{
    PanelState& s = State();
    if (s.on == on) return;
    s.on = on;
    if (on && !s.window) {
        WNDCLASS wc{};
        wc.lpfnWndProc = PanelProcedure;
        wc.lpszClassName = kPanelClass;
        RegisterClass(&wc);
        const RECT r = PanelRect();
        s.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPanelClass, u"", WS_POPUP, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    }
    if (s.window) ShowWindow(s.window, on ? SW_SHOWNA : SW_HIDE);
    TellTopLevelWindows();
}

}  // namespace

RECT VisibleDesktopRect()
{
    const int top = IsTaskBarShown() ? kTaskBarHeight : 0;
    const int bottom = State().on ? PanelRect().top : ScreenHeight();
    return {0, top, ScreenWidth(), bottom};
}

BOOL SipGetInfo(SIPINFO* info)
{
    if (!info || info->cbSize != sizeof(SIPINFO)) return FALSE;
    info->fdwFlags = State().on ? (SIPF_ON | SIPF_DOCKED) : SIPF_DOCKED;
    info->rcVisibleDesktop = VisibleDesktopRect();
    info->rcSipRect = PanelRect();
    info->dwImDataSize = 0;
    info->dwImDataReserved = 0;
    return TRUE;
}

BOOL SipSetInfo(SIPINFO* info)
{
    if (!info || info->cbSize != sizeof(SIPINFO)) return FALSE;
    SetPanel(info->fdwFlags & SIPF_ON);
    return TRUE;
}

BOOL SipShowIM(DWORD flags)
{
    SetPanel(flags & SIPF_ON);
    return TRUE;
}

BOOL SHSipPreference(HWND, SIPSTATE state)
{
    if (state == SIP_UP) SetPanel(true);
    else if (state == SIP_DOWN || state == SIP_FORCEDOWN) SetPanel(false);
    return TRUE;
}

#include "platform/controls/control_support.h"

#include <string>

void NotifyParent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int fallback)
{
    SetBkColor(dc, GetSysColor(fallback));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)) : 0;
    return brush ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(fallback);
}

HFONT ControlFont(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

LRESULT StoreControlFont(HWND hwnd, HFONT& font, WPARAM wParam, LPARAM lParam)
{
    font = reinterpret_cast<HFONT>(wParam);
    if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

std::u16string WindowTextOf(HWND hwnd)
{
    const int length = GetWindowTextLength(hwnd);
    std::u16string text(size_t(length) + 1, u'\0');
    GetWindowText(hwnd, text.data(), length + 1);
    text.resize(size_t(length));
    return text;
}

void RegisterControlClass(const char16_t* name, WNDPROC procedure)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = kControlExtraBytes;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

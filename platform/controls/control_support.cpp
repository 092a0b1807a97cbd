#include "platform/controls/control_support.h"

#include <algorithm>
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

int TextHeight(HWND hwnd, HFONT font)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, ControlFont(font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight;
}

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

void DrawArrowGlyph(HDC dc, const RECT& r, ArrowDirection direction, COLORREF colour)
{
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Rows of the triangle from its tip: 1, 3, 5 ... pixels across.
    const int rows = std::max(1, std::min(width, height) / 4 + (std::min(width, height) >= 12 ? 1 : 0));
    const int cx = r.left + width / 2, cy = r.top + height / 2;
    HBRUSH brush = CreateSolidBrush(colour);
    for (int i = 0; i < rows; ++i) {
        const int offset = i - rows / 2;
        RECT line{};
        switch (direction) {
        case ArrowDirection::Up: line = {cx - i, cy + offset, cx + i + 1, cy + offset + 1}; break;
        case ArrowDirection::Down: line = {cx - i, cy - offset, cx + i + 1, cy - offset + 1}; break;
        case ArrowDirection::Left: line = {cx + offset, cy - i, cx + offset + 1, cy + i + 1}; break;
        case ArrowDirection::Right: line = {cx - offset, cy - i, cx - offset + 1, cy + i + 1}; break;
        }
        FillRect(dc, &line, brush);
    }
    DeleteObject(brush);
}

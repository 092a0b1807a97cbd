#include "platform/controls/child_scroll_bar.h"

#include "platform/controls/scroll_bar.h"
#include "platform/window/window.h"

#include <algorithm>

namespace {

DWORD StyleBit(bool vertical) { return vertical ? WS_VSCROLL : WS_HSCROLL; }

void SetStyleBit(HWND control, bool vertical, bool on)
{
    const DWORD style = DWORD(GetWindowLong(control, GWL_STYLE));
    const DWORD updated = on ? style | StyleBit(vertical) : style & ~StyleBit(vertical);
    if (updated != style) SetWindowLong(control, GWL_STYLE, LONG(updated));
}

}  // namespace

HWND ChildScrollBar(HWND control, bool vertical) { return GetDlgItem(control, int(vertical ? kVerticalBarId : kHorizontalBarId)); }

bool ShowChildScrollBar(HWND control, bool vertical, const ScrollRange& range, bool otherShown)
{
    HWND bar = ChildScrollBar(control, vertical);
    const bool needed = range.count > range.page && range.page >= 0;
    SetStyleBit(control, vertical, needed);
    if (!needed) {
        if (bar) ShowWindow(bar, SW_HIDE);
        return false;
    }
    RECT client{};
    GetClientRect(control, &client);
    const int corner = otherShown ? kScrollBarThickness : 0;
    const RECT place = vertical ? RECT{client.right - kScrollBarThickness, 0, kScrollBarThickness, client.bottom - corner}
                                : RECT{0, client.bottom - kScrollBarThickness, client.right - corner, kScrollBarThickness};
    if (!bar)
        bar = CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | (vertical ? SBS_VERT : SBS_HORZ), place.left, place.top,
                             place.right, place.bottom, control,
                             reinterpret_cast<HMENU>(uintptr_t(vertical ? kVerticalBarId : kHorizontalBarId)), nullptr, nullptr);
    else
        MoveWindow(bar, place.left, place.top, place.right, place.bottom, FALSE);
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, std::max(range.count - 1, 0), UINT(range.page), range.position, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    ShowWindow(bar, SW_SHOWNA);
    return true;
}

int ScrolledPosition(HWND bar, WORD code, const ScrollRange& range, int line)
{
    int position = range.position;
    switch (code) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= std::max(range.page, 1); break;
    case SB_PAGEDOWN: position += std::max(range.page, 1); break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = LastScrollPosition(range); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        if (GetScrollInfo(bar, SB_CTL, &info)) position = info.nTrackPos;
        break;
    }
    default: break;
    }
    return std::clamp(position, 0, LastScrollPosition(range));
}

RECT ContentRect(HWND control)
{
    RECT r{};
    GetClientRect(control, &r);
    const DWORD style = DWORD(GetWindowLong(control, GWL_STYLE));
    if (style & WS_VSCROLL) r.right = std::max<LONG>(r.left, r.right - kScrollBarThickness);
    if (style & WS_HSCROLL) r.bottom = std::max<LONG>(r.top, r.bottom - kScrollBarThickness);
    return r;
}

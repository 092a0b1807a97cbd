// Scrolling controls (list box, list view, tree view) show their bars as child "SCROLLBAR"
// controls along their right and bottom edges. A control's WS_VSCROLL and WS_HSCROLL bits say
// whether the bar is shown now, so that callers can read them as they would on any system.
#pragma once

#include "platform/win_types.h"

constexpr int kScrollBarThickness = 13;
constexpr UINT kVerticalBarId = 0xFFF0;
constexpr UINT kHorizontalBarId = 0xFFF1;

struct ScrollRange {
    int count = 0;     // lines (or columns) in all
    int page = 0;      // lines that fit
    int position = 0;  // first line shown
};

// The last position worth scrolling to: the end of the content just fills the page.
inline int LastScrollPosition(const ScrollRange& r) { return r.count > r.page ? r.count - r.page : 0; }

// Shows the bar with this range when the content does not fit, hides it otherwise, and places
// it (leaving the corner free when `otherShown`). Returns whether it is shown.
bool ShowChildScrollBar(HWND control, bool vertical, const ScrollRange& range, bool otherShown);
HWND ChildScrollBar(HWND control, bool vertical);

// Where a bar's request (its WM_VSCROLL or WM_HSCROLL) leads from `range.position`, clamped.
int ScrolledPosition(HWND bar, WORD code, const ScrollRange& range, int line);

// The client area less the bars that are shown.
RECT ContentRect(HWND control);

// The list view in owner-data mode. Geometry is recomputed from the style, the client size, the
// font and the count whenever it is needed, so that it never disagrees with what is shown.
#include "platform/controls/list_view.h"

#include "platform/controls/child_scroll_bar.h"
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/scroll_bar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kIconGap = 2;      // left of the icon
constexpr int kLabelGap = 3;     // between icon and label
constexpr int kCellPadding = 3;  // inside every details cell
constexpr int kMinLastColumn = 24;
// Keys typed more than this many milliseconds apart start a new search in OnChar instead of
// extending the last one.
constexpr DWORD kTypingPauseMs = 1000;

// One details column. Only the low two bits of the caller's format are kept, so it is always left,
// right or centre.
struct Column {
    std::u16string text;
    int width = 0;
    int format = LVCFMT_LEFT;
};

// All a list view holds, per window: no item data, only the count and the selected, focused and
// first-shown positions. It is created on the first message and freed at WM_NCDESTROY.
struct ListViewState {
    HFONT font = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST normalImages = nullptr;
    std::vector<Column> columns;
    int listColumnWidth = 0;  // 0: half the width
    DWORD extended = 0;
    DWORD mode = LVS_ICON;    // the layout last applied
    int count = 0;
    // -1 means no item. SetCount drops either index when it falls at or past a new, smaller count.
    int selected = -1;
    int focused = -1;
    int top = 0;              // first row (details) or first column (list) in view
    // The range last sent in LVN_ODCACHEHINT. Setting both to -1 makes the next paint send the
    // hint again.
    int hintFrom = -1, hintTo = -1;
    std::u16string typed;
    DWORD typedAt = 0;
};

// Reads the style on every call, so geometry follows a style change even before ApplyMode runs.
bool IsDetails(HWND hwnd) { return (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & LVS_TYPEMASK) == LVS_REPORT; }

// ---- geometry -------------------------------------------------------------------------------

struct Layout {
    RECT content{};
    int rowHeight = 1;
    int rows = 1;          // rows in view (details) or rows per column (list)
    int columnWidth = 0;   // list
    int lines = 0;         // scrolling units in all: rows (details) or columns (list)
    int page = 1;          // scrolling units that fit
};

int IconHeight(const ListViewState& s)
{
    int width = 0, height = 0;
    return ImageList_GetIconSize(s.smallImages, &width, &height) ? height : 0;
}

int IconWidth(const ListViewState& s)
{
    int width = 0, height = 0;
    return ImageList_GetIconSize(s.smallImages, &width, &height) ? width : 0;
}

// Example: a 13-pixel font and 16-pixel icons give rows 18 high, and a 100-pixel-high area holds 5
// rows. As a list, 300 pixels wide with no set column width, columns are 150 wide and 23 items
// take (23+4)/5 = 5 columns, of which 2 fit.
Layout Measure(HWND hwnd, const ListViewState& s)
{
    Layout l;
    l.content = ContentRect(hwnd);
    l.rowHeight = std::max(TextHeight(hwnd, s.font), IconHeight(s)) + 2;
    // Both sizes are floored, so rows is at least 1 and columnWidth at least 1. Every later
    // division by them is then safe.
    const int height = std::max<int>(l.content.bottom - l.content.top, 0);
    const int width = std::max<int>(l.content.right - l.content.left, 1);
    l.rows = std::max(1, height / l.rowHeight);
    if (IsDetails(hwnd)) {
        l.lines = s.count;
        l.page = l.rows;
        return l;
    }
    l.columnWidth = s.listColumnWidth > 0 ? s.listColumnWidth : std::max(width / 2, 1);
    l.lines = (s.count + l.rows - 1) / l.rows;
    l.page = std::max(1, width / l.columnWidth);
    return l;
}

ScrollRange RangeOf(const Layout& l, int top) { return {l.lines, l.page, top}; }

// Shows the bar the layout needs (vertical in details, horizontal in a list) and keeps the first
// line in range. A list's rows depend on whether its bar takes room, so it is measured twice.
void UpdateBars(HWND hwnd, ListViewState& s)
{
    const bool details = IsDetails(hwnd);
    ShowChildScrollBar(hwnd, !details, {}, false);  // the other layout's bar goes
    for (int pass = 0; pass < 2; ++pass) {
        const Layout l = Measure(hwnd, s);
        // Keeps the first line in range when the count shrinks or the page grows, so the view
        // never starts past the end.
        s.top = std::clamp(s.top, 0, LastScrollPosition(RangeOf(l, s.top)));
        ShowChildScrollBar(hwnd, details, RangeOf(l, s.top), false);
    }
}

int FirstShown(HWND hwnd, const ListViewState& s, const Layout& l)
{
    // In a list, top counts columns. With top 2 and 5 rows per column, the first item shown is 10.
    return IsDetails(hwnd) ? s.top : s.top * l.rows;
}

int LastShown(HWND hwnd, const ListViewState& s, const Layout& l)
{
    // One extra unit is counted for the partly visible row or column. With no items the result is
    // -1, so Paint draws nothing and HintCache sends nothing.
    const int visibleUnits = IsDetails(hwnd) ? l.page + 1 : (l.page + 1) * l.rows;
    return std::min(s.count, FirstShown(hwnd, s, l) + visibleUnits) - 1;
}

RECT ItemRect(HWND hwnd, const ListViewState& s, const Layout& l, int index)
{
    if (IsDetails(hwnd)) {
        const int y = l.content.top + (index - s.top) * l.rowHeight;
        return {l.content.left, y, l.content.right, y + l.rowHeight};
    }
    // Positions are relative to the first line, so items before it get negative offsets. Example:
    // index 12, 5 rows, top 1 gives column 1, row 2.
    const int column = index / l.rows - s.top, row = index % l.rows;
    const int x = l.content.left + column * l.columnWidth, y = l.content.top + row * l.rowHeight;
    return {x, y, x + l.columnWidth, y + l.rowHeight};
}

// The item under a client point and what of it is there.
int HitTest(HWND hwnd, const ListViewState& s, POINT at, UINT* flags)
{
    *flags = LVHT_NOWHERE;
    const Layout l = Measure(hwnd, s);
    const RECT& c = l.content;
    // A point outside the content area, for example on a bar, is no item, and the flags stay
    // LVHT_NOWHERE.
    if (at.x < c.left || at.x >= c.right || at.y < c.top || at.y >= c.bottom) return -1;
    const int row = (at.y - c.top) / l.rowHeight;
    int index = -1;
    if (IsDetails(hwnd)) index = s.top + row;
    else if (row < l.rows) index = (s.top + (at.x - c.left) / l.columnWidth) * l.rows + row;
    if (index < 0 || index >= s.count) return -1;
    const RECT item = ItemRect(hwnd, s, l, index);
    *flags = at.x < item.left + kIconGap + IconWidth(s) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    return index;
}

// Widths of the details columns: as set, except that the last gives way to what is left.
std::vector<int> CellWidths(const ListViewState& s, int available)
{
    // Only the last column shrinks, and never below kMinLastColumn. Example: 100, 80 and 60 in 200
    // pixels leave 60-40 = 20, raised to 24. The row still overflows, and PaintItem clips it at
    // the row's edge.
    std::vector<int> widths;
    int used = 0;
    for (const Column& column : s.columns) {
        widths.push_back(column.width);
        used += column.width;
    }
    if (!widths.empty() && used > available)
        widths.back() = std::max(kMinLastColumn, widths.back() - (used - available));
    return widths;
}

// ---- notifications --------------------------------------------------------------------------

LRESULT Notify(HWND hwnd, NMHDR* header, int code)
{
    // The result is the parent's answer to WM_NOTIFY, or 0 when there is no parent.
    header->hwndFrom = hwnd;
    header->idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    header->code = code;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

void NotifyItem(HWND hwnd, int code, int index, UINT newState = 0, UINT oldState = 0, POINT at = {})
{
    NMLISTVIEW info{};
    info.iItem = index;
    info.uNewState = newState;
    info.uOldState = oldState;
    info.uChanged = code == LVN_ITEMCHANGED ? LVIF_STATE : 0;
    info.ptAction = at;
    Notify(hwnd, &info.hdr, code);
}

void HintCache(HWND hwnd, ListViewState& s, int from, int to)
{
    // An empty range, or the same range as last time, is not sent again. The parent hears only
    // when the shown range changes.
    if (to < from || (from == s.hintFrom && to == s.hintTo)) return;
    s.hintFrom = from;
    s.hintTo = to;
    NMLVCACHEHINT hint{};
    hint.iFrom = from;
    hint.iTo = to;
    Notify(hwnd, &hint.hdr, LVN_ODCACHEHINT);
}

struct ItemText {
    std::u16string text;
    int image = -1;
    UINT overlay = 0;
};

ItemText AskFor(HWND hwnd, int index, int subItem)
{
    // The buffer has one more character than cchTextMax and starts zeroed. A parent that stays
    // within cchTextMax thus leaves a terminated string.
    WCHAR buffer[MAX_PATH + 1] = {};
    NMLVDISPINFO info{};
    // Only column 0 asks for the image and overlay, since only that cell draws an icon.
    info.item.mask = LVIF_TEXT | (subItem == 0 ? LVIF_IMAGE | LVIF_STATE : 0);
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.stateMask = LVIS_OVERLAYMASK;
    info.item.pszText = buffer;
    info.item.cchTextMax = MAX_PATH;
    // Preset to -1 so that a parent that does not answer for the image leaves the item without an
    // icon.
    info.item.iImage = -1;
    Notify(hwnd, &info.hdr, LVN_GETDISPINFO);
    ItemText out;
    // The parent may instead point pszText at its own text. A null pointer yields an empty label.
    if (info.item.pszText) out.text = info.item.pszText;
    out.image = info.item.iImage;
    // The overlay index sits in bits 8 to 11. A state of 0x0200 gives overlay 2, turned back into
    // a mask when drawing.
    out.overlay = (info.item.state & LVIS_OVERLAYMASK) >> 8;
    return out;
}

// ---- painting -------------------------------------------------------------------------------

void DrawIconAndLabel(HWND hwnd, HDC dc, const ListViewState& s, RECT r, const ItemText& item, bool highlight)
{
    const int iconWidth = IconWidth(s);
    if (s.smallImages && item.image >= 0)
        ImageList_Draw(s.smallImages, item.image, dc, r.left + kIconGap, r.top + (r.bottom - r.top - IconHeight(s)) / 2,
                       INDEXTOOVERLAYMASK(item.overlay));
    // The label starts after the icon area even when an item has no image, so all labels line up.
    RECT label{r.left + kIconGap + iconWidth + kLabelGap, r.top, r.right - kCellPadding, r.bottom};
    if (highlight && !IsDetails(hwnd)) {
        // A list highlights the name only.
        RECT extent = label;
        DrawText(dc, item.text.c_str(), int(item.text.size()), &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // The mark runs from just before the label to just past the measured text, capped 1 pixel
        // inside the item and inset 1 pixel top and bottom.
        RECT mark{label.left - 1, r.top + 1, std::min(extent.right + 1, r.right - 1), r.bottom - 1};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    DrawText(dc, item.text.c_str(), int(item.text.size()), &label,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintItem(HWND hwnd, HDC dc, const ListViewState& s, const Layout& l, int index)
{
    const RECT r = ItemRect(hwnd, s, l, index);
    // Without LVS_SHOWSELALWAYS the selection shows only while the control has focus. The focus
    // handlers repaint the selected item for this.
    const bool shown = GetFocus() == hwnd || (GetWindowLong(hwnd, GWL_STYLE) & LVS_SHOWSELALWAYS);
    const bool highlight = index == s.selected && shown;
    const bool details = IsDetails(hwnd);
    if (highlight && details) {
        RECT row = r;
        // Without full-row select only the first column's width is highlighted.
        if (!(s.extended & LVS_EX_FULLROWSELECT) && !s.columns.empty()) row.right = row.left + s.columns[0].width;
        FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (!details) {
        DrawIconAndLabel(hwnd, dc, s, r, AskFor(hwnd, index, 0), highlight);
        return;
    }
    const std::vector<int> widths = CellWidths(s, r.right - r.left);
    int x = r.left;
    // Columns that start past the row's right edge are neither drawn nor asked for.
    for (size_t column = 0; column < widths.size() && x < r.right; ++column) {
        RECT cell{x, r.top, std::min<LONG>(x + widths[column], r.right), r.bottom};
        x += widths[column];
        if (column == 0) {
            DrawIconAndLabel(hwnd, dc, s, cell, AskFor(hwnd, index, 0), highlight);
            continue;
        }
        const ItemText text = AskFor(hwnd, index, int(column));
        const int format = s.columns[column].format;
        RECT inside{cell.left + kCellPadding, cell.top, cell.right - kCellPadding, cell.bottom};
        const UINT align = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        DrawText(dc, text.text.c_str(), int(text.text.size()), &inside,
                 align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void Paint(HWND hwnd, ListViewState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    const Layout l = Measure(hwnd, s);
    // The background is filled here because WM_ERASEBKGND claims the erase without doing it.
    FillRect(dc, &l.content, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    const int first = FirstShown(hwnd, s, l), last = LastShown(hwnd, s, l);
    // The hint goes out before any LVN_GETDISPINFO, so the parent can load the whole shown range
    // at once.
    HintCache(hwnd, s, first, last);
    for (int index = first; index <= last; ++index) {
        const RECT r = ItemRect(hwnd, s, l, index);
        const RECT& dirty = paint.rcPaint;
        // Only items crossing the dirty rectangle are painted, so the parent is asked only for
        // those.
        if (r.left < dirty.right && r.right > dirty.left && r.top < dirty.bottom && r.bottom > dirty.top)
            PaintItem(hwnd, dc, s, l, index);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

void InvalidateItem(HWND hwnd, const ListViewState& s, int index)
{
    // Out-of-range indices, -1 included, are ignored, so callers may pass "no item" as is.
    if (index < 0 || index >= s.count) return;
    const Layout l = Measure(hwnd, s);
    RECT r = ItemRect(hwnd, s, l, index);
    InvalidateRect(hwnd, &r, FALSE);
}

// ---- scrolling and selection ----------------------------------------------------------------

void ScrollTo(HWND hwnd, ListViewState& s, int top)
{
    const Layout l = Measure(hwnd, s);
    top = std::clamp(top, 0, LastScrollPosition(RangeOf(l, s.top)));
    // An unchanged position does nothing, which avoids a full repaint.
    if (top == s.top) return;
    s.top = top;
    // The bar moved is the vertical one in details and the horizontal one in a list, matching
    // UpdateBars.
    SetScrollPos(ChildScrollBar(hwnd, IsDetails(hwnd)), SB_CTL, top, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void EnsureVisible(HWND hwnd, ListViewState& s, int index)
{
    if (index < 0 || index >= s.count) return;
    const Layout l = Measure(hwnd, s);
    // Example: a list with 5 rows per column, 2 columns in view and top 0. Index 13 is in column
    // 2, so the view scrolls to top 1.
    const int unit = IsDetails(hwnd) ? index : index / l.rows;
    if (unit < s.top) ScrollTo(hwnd, s, unit);
    else if (unit >= s.top + l.page) ScrollTo(hwnd, s, unit - l.page + 1);
}

UINT StateOf(const ListViewState& s, int index)
{
    return (index == s.selected ? LVIS_SELECTED : 0) | (index == s.focused ? LVIS_FOCUSED : 0);
}

// Changes the selected and focused bits of one item (-1: all items) and reports each change.
void SetItemState(HWND hwnd, ListViewState& s, int index, UINT state, UINT mask)
{
    // Both items' states are read before the slot moves, so each notification carries the true old
    // and new state. Moving the selection from 3 to 7 reports 3 as losing LVIS_SELECTED and 7 as
    // gaining it.
    auto change = [&](int& slot, int target) {
        if (slot == target) return;
        const int previous = slot;
        const UINT before[2] = {StateOf(s, previous), StateOf(s, target)};
        slot = target;
        for (int k = 0; k < 2; ++k) {
            const int item = k == 0 ? previous : target;
            if (item < 0) continue;
            InvalidateItem(hwnd, s, item);
            NotifyItem(hwnd, LVN_ITEMCHANGED, item, StateOf(s, item), before[k]);
        }
    };
    // Index -1 can only clear a bit, since there is a single selection and a single focus. Setting
    // a bit needs a real index.
    if (index >= s.count) return;
    if (mask & LVIS_SELECTED) {
        if (state & LVIS_SELECTED) {
            if (index >= 0) change(s.selected, index);
        } else if (index < 0 || s.selected == index) {
            change(s.selected, -1);
        }
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED) {
            if (index >= 0) change(s.focused, index);
        } else if (index < 0 || s.focused == index) {
            change(s.focused, -1);
        }
    }
}

void SelectAndShow(HWND hwnd, ListViewState& s, int index)
{
    if (index < 0 || index >= s.count) return;
    // Selection and focus always move together here, so keyboard moves start from the item last
    // chosen.
    SetItemState(hwnd, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(hwnd, s, index);
}

LRESULT FindByText(HWND hwnd, int start, const LVFINDINFO& find)
{
    NMLVFINDITEM info{};
    info.iStart = start;
    info.lvfi = find;
    return Notify(hwnd, &info.hdr, LVN_ODFINDITEM);
}

// ---- input ----------------------------------------------------------------------------------

void PenDown(HWND hwnd, ListViewState& s, UINT message, LPARAM lParam)
{
    // Focus comes first, so the new selection is drawn highlighted.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UINT flags = 0;
    const int index = HitTest(hwnd, s, at, &flags);
    if (index < 0) {
        // A press on no item clears the selection but leaves focus where it was.
        SetItemState(hwnd, s, -1, 0, LVIS_SELECTED);
        return;
    }
    SelectAndShow(hwnd, s, index);
    NotifyItem(hwnd, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK, index, 0, 0, at);
    // A double press always activates. A single press activates only with LVS_EX_ONECLICKACTIVATE.
    if (message == WM_LBUTTONDBLCLK || (s.extended & LVS_EX_ONECLICKACTIVATE))
        NotifyItem(hwnd, LVN_ITEMACTIVATE, index, 0, 0, at);
}

void OnKey(HWND hwnd, ListViewState& s, WPARAM key)
{
    NMLVKEYDOWN info{};
    info.wVKey = WORD(key);
    // The parent hears of every key, even with no items or a key the control ignores.
    Notify(hwnd, &info.hdr, LVN_KEYDOWN);
    if (s.count == 0) return;
    const Layout l = Measure(hwnd, s);
    const int step = IsDetails(hwnd) ? 1 : l.rows;
    // Example: in a list with 5 rows per column and 2 columns in view, Page Down moves 10 items.
    const int pageItems = IsDetails(hwnd) ? l.page : l.page * l.rows;
    const int current = s.focused >= 0 ? s.focused : 0;
    int target = current;
    switch (key) {
    case VK_UP: target = current - 1; break;
    case VK_DOWN: target = current + 1; break;
    // In details, Left and Right only reselect the focused item.
    case VK_LEFT: target = IsDetails(hwnd) ? current : current - step; break;
    case VK_RIGHT: target = IsDetails(hwnd) ? current : current + step; break;
    case VK_PRIOR: target = current - pageItems; break;
    case VK_NEXT: target = current + pageItems; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = s.count - 1; break;
    case VK_RETURN:
        if (s.focused >= 0) NotifyItem(hwnd, LVN_ITEMACTIVATE, s.focused);
        return;
    default: return;
    }
    // The clamp makes moves past either end stop on the first or last item.
    SelectAndShow(hwnd, s, std::clamp(target, 0, s.count - 1));
}

// Typing jumps to the first item whose name begins with what was typed in quick succession.
void OnChar(HWND hwnd, ListViewState& s, char16_t c)
{
    if (c < 32 || s.count == 0) return;
    const DWORD now = GetMessageTime();
    // Unsigned subtraction keeps the gap right across a tick wrap. Example: "ab" typed at 1000 ms
    // and then "c" at 2500 ms: the 1500 ms gap clears the text, and the search is for "c".
    if (now - s.typedAt > kTypingPauseMs) s.typed.clear();
    s.typedAt = now;
    s.typed += c;
    const LVFINDINFO find{LVFI_STRING | LVFI_PARTIAL, s.typed.c_str(), 0, {}, 0};
    const LRESULT found = FindByText(hwnd, std::max(s.focused, 0), find);
    // The parent's answer is used only when it names an existing item.
    if (found >= 0 && found < s.count) SelectAndShow(hwnd, s, int(found));
}

// ---- messages -------------------------------------------------------------------------------

void Relayout(HWND hwnd, ListViewState& s)
{
    UpdateBars(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ApplyMode(HWND hwnd, ListViewState& s)
{
    const DWORD mode = DWORD(GetWindowLong(hwnd, GWL_STYLE)) & LVS_TYPEMASK;
    // Only a change of layout type matters. The first line is reset because it counts rows in one
    // layout and columns in the other.
    if (mode == s.mode) return;
    s.mode = mode;
    s.top = 0;
    s.hintFrom = s.hintTo = -1;
    Relayout(hwnd, s);
    EnsureVisible(hwnd, s, s.focused);
}

void SetCount(HWND hwnd, ListViewState& s, int count)
{
    // A negative count becomes 0. Selection or focus beyond the new count is dropped without
    // LVN_ITEMCHANGED.
    s.count = std::max(count, 0);
    if (s.selected >= s.count) s.selected = -1;
    if (s.focused >= s.count) s.focused = -1;
    s.hintFrom = s.hintTo = -1;
    Relayout(hwnd, s);
}

LRESULT InsertColumn(HWND hwnd, ListViewState& s, WPARAM at, const LVCOLUMN* info)
{
    if (!info) return -1;
    Column column;
    if ((info->mask & LVCF_TEXT) && info->pszText) column.text = info->pszText;
    if (info->mask & LVCF_WIDTH) column.width = std::max(info->cx, 0);
    if (info->mask & LVCF_FMT) column.format = info->fmt & 3;
    // A position past the end appends. The index actually used is returned.
    const size_t index = std::min<size_t>(at, s.columns.size());
    s.columns.insert(s.columns.begin() + long(index), column);
    InvalidateRect(hwnd, nullptr, FALSE);
    return LRESULT(index);
}

LRESULT SetColumnWidth(HWND hwnd, ListViewState& s, WPARAM column, int width)
{
    // In a list, column 0 is the list's column width. Otherwise it is a details column, and an
    // unknown index returns FALSE.
    if (!IsDetails(hwnd) && column == 0) s.listColumnWidth = std::max(width, 0);
    else if (column < s.columns.size()) s.columns[column].width = std::max(width, 0);
    else return FALSE;
    Relayout(hwnd, s);
    return TRUE;
}

LRESULT GetItemRect(HWND hwnd, const ListViewState& s, WPARAM index, RECT* out)
{
    if (!out || int(index) < 0 || int(index) >= s.count) return FALSE;
    const Layout l = Measure(hwnd, s);
    RECT r = ItemRect(hwnd, s, l, int(index));
    const int iconRight = r.left + kIconGap + IconWidth(s);
    // The rectangle's left field carries the request on input. LVIR_BOUNDS and any other value
    // give the whole item.
    if (out->left == LVIR_ICON) r.right = iconRight;
    else if (out->left == LVIR_LABEL) r.left = iconRight + kLabelGap;
    *out = r;
    return TRUE;
}

LRESULT NextItem(const ListViewState& s, int start, UINT flags)
{
    // With a single selection there is at most one match. It is returned only when it lies after
    // start, so start -1 finds it anywhere.
    if (flags & LVNI_SELECTED) return s.selected > start ? s.selected : -1;
    if (flags & LVNI_FOCUSED) return s.focused > start ? s.focused : -1;
    return start + 1 < s.count ? start + 1 : -1;
}

LRESULT SetImageList(HWND hwnd, ListViewState& s, WPARAM which, HIMAGELIST list)
{
    // Any kind other than LVSIL_SMALL sets the normal list. A relayout follows because the icon
    // size changes the row height.
    HIMAGELIST& slot = which == LVSIL_SMALL ? s.smallImages : s.normalImages;
    HIMAGELIST previous = slot;
    slot = list;
    Relayout(hwnd, s);
    return reinterpret_cast<LRESULT>(previous);
}

void Destroy(HWND hwnd, ListViewState& s)
{
    // Image lists given to the list are the list's unless it was told they are shared.
    if (GetWindowLong(hwnd, GWL_STYLE) & LVS_SHAREIMAGELISTS) return;
    ImageList_Destroy(s.smallImages);
    ImageList_Destroy(s.normalImages);
}

LRESULT ListViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListViewState& s = EnsureControlState<ListViewState>(hwnd);
    switch (message) {
    case WM_CREATE:
        // The layout is recorded at creation, so ApplyMode reacts only to later changes.
        s.mode = DWORD(GetWindowLong(hwnd, GWL_STYLE)) & LVS_TYPEMASK;
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Relayout(hwnd, s);
        return 0;
    case WM_STYLECHANGED:
        if (wParam == WPARAM(GWL_STYLE)) ApplyMode(hwnd, s);
        return 0;
    case WM_SETFONT:
        StoreControlFont(hwnd, s.font, wParam, lParam);
        Relayout(hwnd, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        PenDown(hwnd, s, message, lParam);
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, s, wParam);
        return 0;
    case WM_CHAR:
        OnChar(hwnd, s, char16_t(wParam));
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const ScrollRange range = RangeOf(Measure(hwnd, s), s.top);
        // The scrolling units are rows or columns, so one line step moves one row or column.
        ScrollTo(hwnd, s, ScrolledPosition(reinterpret_cast<HWND>(lParam), LOWORD(wParam), range, 1));
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateItem(hwnd, s, s.selected);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog to pass arrows and typed characters here, not use them to move between
        // controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_SETIMAGELIST: return SetImageList(hwnd, s, wParam, reinterpret_cast<HIMAGELIST>(lParam));
    case LVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? s.smallImages : s.normalImages);
    case LVM_GETITEMCOUNT: return s.count;
    case LVM_SETITEMCOUNT: SetCount(hwnd, s, int(wParam)); return TRUE;
    // The first line is reset too, so a refill starts at the top.
    case LVM_DELETEALLITEMS:
        s.selected = s.focused = -1;
        s.top = 0;
        SetCount(hwnd, s, 0);
        return TRUE;
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item) return FALSE;
        // Sign-extending wParam lets -1 reach SetItemState as "all items".
        SetItemState(hwnd, s, int(intptr_t(wParam)), item->state, item->stateMask);
        return TRUE;
    }
    // Only the state bits named in lParam are returned.
    case LVM_GETITEMSTATE: return int(wParam) >= 0 && int(wParam) < s.count ? StateOf(s, int(wParam)) & UINT(lParam) : 0;
    case LVM_GETNEXTITEM: return NextItem(s, int(intptr_t(wParam)), UINT(lParam));
    case LVM_GETITEMRECT: return GetItemRect(hwnd, s, wParam, reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        info->iItem = HitTest(hwnd, s, info->pt, &info->flags);
        info->iSubItem = 0;
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE: EnsureVisible(hwnd, s, int(wParam)); return TRUE;
    case LVM_SCROLL: {
        const Layout l = Measure(hwnd, s);
        // The pixel distance is turned into whole units: the vertical distance over the row height
        // in details, the horizontal one over the column width in a list. 40 pixels with 18-pixel
        // rows scroll 2 rows.
        ScrollTo(hwnd, s, s.top + (IsDetails(hwnd) ? int(lParam) / l.rowHeight : int(intptr_t(wParam)) / l.columnWidth));
        return TRUE;
    }
    case LVM_REDRAWITEMS:
        // Items past the count are skipped. An empty range, with wParam greater than lParam,
        // redraws nothing.
        for (int i = int(wParam); i <= int(lParam) && i < s.count; ++i) InvalidateItem(hwnd, s, i);
        return TRUE;
    case LVM_UPDATE: InvalidateItem(hwnd, s, int(wParam)); return TRUE;
    case LVM_GETTOPINDEX: return FirstShown(hwnd, s, Measure(hwnd, s));
    case LVM_GETCOUNTPERPAGE: {
        const Layout l = Measure(hwnd, s);
        return IsDetails(hwnd) ? l.page : l.page * l.rows;
    }
    case LVM_INSERTCOLUMN: return InsertColumn(hwnd, s, wParam, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_DELETECOLUMN:
        if (wParam >= s.columns.size()) return FALSE;
        s.columns.erase(s.columns.begin() + long(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(hwnd, s, wParam, int(lParam));
    case LVM_GETCOLUMNWIDTH:
        // A list reports the measured width, which is half the client width when none was set.
        if (!IsDetails(hwnd) && wParam == 0) return Measure(hwnd, s).columnWidth;
        return wParam < s.columns.size() ? s.columns[wParam].width : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD previous = s.extended;
        // A zero mask changes every bit.
        const DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFF;
        s.extended = (s.extended & ~mask) | (DWORD(lParam) & mask);
        InvalidateRect(hwnd, nullptr, FALSE);
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.extended;
    case LVM_FINDITEM: {
        const auto* find = reinterpret_cast<const LVFINDINFO*>(lParam);
        // The search starts after the given item, so -1 starts at item 0.
        return find ? FindByText(hwnd, int(intptr_t(wParam)) + 1, *find) : -1;
    }
    case WM_DESTROY:
        Destroy(hwnd, s);
        return 0;
    case WM_NCDESTROY:
        // The state is freed only here, after WM_DESTROY has used it to release the image lists.
        FreeControlState<ListViewState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterListViewClass() { RegisterControlClass(WC_LISTVIEW, ListViewProcedure); }

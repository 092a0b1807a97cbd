// The "ListBox" class. It also serves as the drop-down list of combo boxes: in drop mode it holds
// the pen, tells its owner which line was chosen or that the pen went down elsewhere, and hands
// taps on its scroll bar to the bar.
#include "platform/controls/child_scroll_bar.h"
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_box.h"
#include "platform/controls/list_box_drop.h"
#include "platform/controls/scroll_bar.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <vector>

namespace {

// Gap in pixels between a line's left edge and its text.
constexpr int kTextIndent = 3;

struct Line {
    std::u16string text;
    LPARAM data = 0;
};

// Per-window state, fetched by EnsureControlState on every message and freed at WM_NCDESTROY.
// selected is -1 when nothing is selected, and top is the index of the first line shown.
struct ListBoxState {
    HFONT font = nullptr;
    std::vector<Line> lines;
    int selected = -1;
    int top = 0;
    // Read from WS_VSCROLL at WM_CREATE; without it UpdateBar neither shows a bar nor clamps top.
    bool wantsBar = false;
    // True from a pen-down on the list until the pen-up or, outside drop mode, capture loss; only
    // then do pen moves change the selection.
    bool tracking = false;
    bool dropMode = false;
    HWND scrollingBar = nullptr;  // drop mode: the bar a tap was handed to, until its scroll ends
};

int Count(const ListBoxState& s) { return int(s.lines.size()); }
// WPARAM is unsigned, so -1 sent as an index wraps to a huge value and fails this test.
bool Valid(const ListBoxState& s, WPARAM index) { return index < s.lines.size(); }

int LineHeight(HWND hwnd, const ListBoxState& s)
{
    // Font height plus 2 pixels of spacing, never under 8, so the divisions by it below cannot
    // divide by zero.
    return std::max<int>(TextHeight(hwnd, s.font) + 2, 8);
}

int VisibleLines(HWND hwnd, const ListBoxState& s)
{
    const RECT r = ContentRect(hwnd);
    // At least 1 even when the area is shorter than one line, so paging and EnsureVisible always
    // have a page to work with.
    return std::max(1, int(r.bottom - r.top) / LineHeight(hwnd, s));
}

ScrollRange Range(HWND hwnd, const ListBoxState& s) { return {Count(s), VisibleLines(hwnd, s), s.top}; }

void UpdateBar(HWND hwnd, ListBoxState& s)
{
    if (!s.wantsBar) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    // The bar is sized from the full client height, and top is pulled back so the last page is
    // full: with 20 lines and 8 fitting, top stays at most 12.
    const int fitting = std::max(1, int(client.bottom) / LineHeight(hwnd, s));
    s.top = std::clamp(s.top, 0, std::max(Count(s) - fitting, 0));
    ShowChildScrollBar(hwnd, true, {Count(s), fitting, s.top}, false);
}

void Changed(HWND hwnd, ListBoxState& s)
{
    UpdateBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ScrollTo(HWND hwnd, ListBoxState& s, int top)
{
    // LastScrollPosition bounds the top line; an unchanged position skips the bar update and
    // repaint.
    top = std::clamp(top, 0, LastScrollPosition(Range(hwnd, s)));
    if (top == s.top) return;
    s.top = top;
    Changed(hwnd, s);
}

void EnsureVisible(HWND hwnd, ListBoxState& s, int index)
{
    // Scrolls by the least amount: with top 10 and 5 visible lines, index 17 makes top 13 so the
    // line shows last, and index 7 makes top 7.
    const int visible = VisibleLines(hwnd, s);
    if (index < s.top) ScrollTo(hwnd, s, index);
    else if (index >= s.top + visible) ScrollTo(hwnd, s, index - visible + 1);
}

void Paint(HWND hwnd, ListBoxState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    const RECT area = ContentRect(hwnd);
    // The whole content area is filled here, which is why WM_ERASEBKGND can skip erasing.
    FillRect(dc, &area, ParentBrush(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    // Unselected lines keep whatever text colour the DC holds after ParentBrush, or grey text when
    // the box is disabled.
    const COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    const int height = LineHeight(hwnd, s);
    // Draws from top until the lines or the area run out, so the last line drawn may be only
    // partly inside the area.
    for (int i = s.top, y = area.top; i < Count(s) && y < area.bottom; ++i, y += height) {
        RECT line{area.left, y, area.right, y + height};
        const bool selected = i == s.selected;
        if (selected) FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT label{line.left + kTextIndent, line.top, line.right - 1, line.bottom};
        const std::u16string& value = s.lines[size_t(i)].text;
        DrawText(dc, value.c_str(), int(value.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (selected && GetFocus() == hwnd) DrawFocusRect(dc, &line);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

// The line under a client point, or -1 (also below the last line).
int LineAt(HWND hwnd, const ListBoxState& s, int x, int y)
{
    const RECT area = ContentRect(hwnd);
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return -1;
    const int index = s.top + (y - area.top) / LineHeight(hwnd, s);
    return index < Count(s) ? index : -1;
}

void Notify(HWND hwnd, WORD code)
{
    // Notifications sent through here reach the parent only with LBS_NOTIFY; drop-mode messages
    // call NotifyParent directly.
    if (GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// The user's selection: repaints, and tells the parent when it changed.
void Select(HWND hwnd, ListBoxState& s, int index, bool notify)
{
    if (index < 0 || index >= Count(s)) return;
    // Scrolling comes before the same-index check, so reselecting the current line still brings it
    // into view.
    EnsureVisible(hwnd, s, index);
    if (index == s.selected) return;
    s.selected = index;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (notify) Notify(hwnd, LBN_SELCHANGE);
}

int Insert(HWND hwnd, ListBoxState& s, int at, LPCWSTR text)
{
    Line line{text ? text : u"", 0};
    // Out-of-range positions, including the -1 from LB_ADDSTRING, append.
    if (at < 0 || at > Count(s)) at = Count(s);
    if (GetWindowLong(hwnd, GWL_STYLE) & LBS_SORT) {
        // With LBS_SORT the given position is ignored; upper_bound puts the new line after any
        // lines that compare equal ignoring case.
        auto place = std::upper_bound(s.lines.begin(), s.lines.end(), line,
                                      [](const Line& a, const Line& b) { return CompareNoCase(a.text, b.text) < 0; });
        at = int(place - s.lines.begin());
    }
    s.lines.insert(s.lines.begin() + at, std::move(line));
    // The selection stays with its line when a line is inserted at or above it.
    if (s.selected >= at) ++s.selected;
    Changed(hwnd, s);
    return at;
}

LRESULT Delete(HWND hwnd, ListBoxState& s, WPARAM index)
{
    if (!Valid(s, index)) return LB_ERR;
    s.lines.erase(s.lines.begin() + long(index));
    // Deleting the selected line leaves no selection, and lines below it shift up by one.
    if (s.selected == int(index)) s.selected = -1;
    else if (s.selected > int(index)) --s.selected;
    Changed(hwnd, s);
    // Returns the number of lines left.
    return Count(s);
}

// First line from after `start` (wrapping round) that begins with, or equals, `text`.
LRESULT Find(const ListBoxState& s, WPARAM start, LPCWSTR text, bool exact)
{
    const std::u16string_view wanted(text ? text : u"");
    const int count = Count(s);
    const int first = int(intptr_t(start)) < 0 || int(start) >= count ? 0 : int(start) + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        const std::u16string_view line = s.lines[size_t(i)].text;
        // A prefix match needs the line to be at least as long as the text, and an empty text
        // matches the first line checked.
        if (exact ? EqualNoCase(line, wanted) : line.size() >= wanted.size() && EqualNoCase(line.substr(0, wanted.size()), wanted))
            return i;
    }
    return LB_ERR;
}

LRESULT CopyText(const ListBoxState& s, WPARAM index, LPARAM buffer)
{
    if (!Valid(s, index)) return LB_ERR;
    const std::u16string& text = s.lines[index].text;
    // The buffer must hold the length plus a terminator; with a null buffer only the length is
    // returned.
    if (auto* out = reinterpret_cast<WCHAR*>(buffer)) {
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
    }
    return LRESULT(text.size());
}

void OnKey(HWND hwnd, ListBoxState& s, WPARAM key)
{
    const int page = VisibleLines(hwnd, s);
    int target = s.selected;
    switch (key) {
    case VK_UP: target = s.selected < 0 ? 0 : s.selected - 1; break;
    case VK_DOWN: target = s.selected + 1; break;
    case VK_PRIOR: target = std::max(s.selected - page, 0); break;
    case VK_NEXT: target = std::min(s.selected + page, Count(s) - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(s) - 1; break;
    default: return;
    }
    Select(hwnd, s, target, true);
}

// Drop mode: the pen belongs to the list until a line is chosen or the pen goes down elsewhere.
void DropPenDown(HWND hwnd, ListBoxState& s, LPARAM lParam)
{
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(hwnd, &client);
    // The list holds capture, so a pen-down outside its client area still arrives here and closes
    // the drop-down with kDropCancelled.
    if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom) {
        NotifyParent(hwnd, kDropCancelled);
        return;
    }
    HWND bar = ChildScrollBar(hwnd, true);
    // Only taps right of the content area, where the visible bar lies, go to the bar.
    if (bar && IsWindowVisible(bar) && at.x >= ContentRect(hwnd).right) {
        // The bar takes the pen until its own pen-up; its end-of-scroll brings the pen back here.
        ReleaseCapture();
        MapWindowPoints(hwnd, bar, &at, 1);
        // Remembered so that moves and the pen-up still arriving here go on to the bar; cleared
        // when WM_VSCROLL reports SB_ENDSCROLL.
        s.scrollingBar = bar;
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        return;
    }
    s.tracking = true;
    // The selection follows the pen without notifying; the choice is reported only at pen-up.
    Select(hwnd, s, LineAt(hwnd, s, at.x, at.y), false);
}

// The rest of a tap handed to the bar may still come here (the pen was quicker than the
// hand-over): it goes on to the bar.
bool PassToScrollingBar(HWND hwnd, ListBoxState& s, UINT message, LPARAM lParam)
{
    if (!s.scrollingBar || !IsWindow(s.scrollingBar)) return false;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(hwnd, s.scrollingBar, &at, 1);
    SendMessage(s.scrollingBar, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
    return true;
}

void DropPenUp(HWND hwnd, ListBoxState& s, LPARAM lParam)
{
    // In drop mode, a pen-up that follows no pen-down on a line area is ignored.
    if (PassToScrollingBar(hwnd, s, WM_LBUTTONUP, lParam) || !s.tracking) return;
    s.tracking = false;
    const int index = LineAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // Lifting the pen away from every line keeps the drop-down open, and no choice is reported.
    if (index < 0) return;
    Select(hwnd, s, index, false);
    NotifyParent(hwnd, kDropChosen);
}

void PenDown(HWND hwnd, ListBoxState& s, UINT message, LPARAM lParam)
{
    if (s.dropMode) {
        DropPenDown(hwnd, s, lParam);
        return;
    }
    if (GetFocus() != hwnd) SetFocus(hwnd);
    const int index = LineAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (index < 0) return;
    s.tracking = true;
    // Capture keeps moves coming while the pen is dragged outside the box; the pen-up case in
    // ListBoxProcedure releases it.
    SetCapture(hwnd);
    Select(hwnd, s, index, true);
    // A double click also arrives as a pen-down, so the line is selected, and LBN_SELCHANGE sent,
    // before LBN_DBLCLK.
    if (message == WM_LBUTTONDBLCLK) Notify(hwnd, LBN_DBLCLK);
}

void PenMove(HWND hwnd, ListBoxState& s, LPARAM lParam)
{
    if (s.dropMode && PassToScrollingBar(hwnd, s, WM_MOUSEMOVE, lParam)) return;
    if (!s.tracking) return;
    const int index = LineAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // Outside drop mode, each line crossed in a drag sends LBN_SELCHANGE; in drop mode the parent
    // hears only at pen-up.
    if (index >= 0) Select(hwnd, s, index, !s.dropMode);
}

// Turning drop mode on takes capture at once, so the first tap anywhere arrives here. Turning it
// off releases capture only if this box still holds it, and forgets any bar hand-over.
void SetDropMode(HWND hwnd, ListBoxState& s, bool on)
{
    s.dropMode = on;
    s.tracking = false;
    s.scrollingBar = nullptr;
    if (on) SetCapture(hwnd);
    else if (GetCapture() == hwnd) ReleaseCapture();
}

LRESULT ListBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBoxState& s = EnsureControlState<ListBoxState>(hwnd);
    switch (message) {
    case WM_CREATE:
        s.wantsBar = GetWindowLong(hwnd, GWL_STYLE) & WS_VSCROLL;
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Changed(hwnd, s);
        return 0;
    case WM_SETFONT:
        StoreControlFont(hwnd, s.font, wParam, lParam);
        Changed(hwnd, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        PenDown(hwnd, s, message, lParam);
        return 0;
    case WM_MOUSEMOVE:
        PenMove(hwnd, s, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (s.dropMode) DropPenUp(hwnd, s, lParam);
        else if (s.tracking) {
            s.tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // In drop mode, capture passes to the bar during a hand-over, which must not end tracking.
        if (!s.dropMode) s.tracking = false;
        return 0;
    case WM_VSCROLL: {
        const ScrollRange range = Range(hwnd, s);
        ScrollTo(hwnd, s, ScrolledPosition(reinterpret_cast<HWND>(lParam), LOWORD(wParam), range, 1));
        // The bar's end of scroll takes the pen back, so a later tap outside can still cancel the
        // drop-down.
        if (s.dropMode && LOWORD(wParam) == SB_ENDSCROLL) {
            s.scrollingBar = nullptr;
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_KEYDOWN:
        OnKey(hwnd, s, wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Arrow keys come here as WM_KEYDOWN instead of moving the dialog's focus.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        return Insert(hwnd, s, -1, reinterpret_cast<LPCWSTR>(lParam));
    case LB_INSERTSTRING:
        return Insert(hwnd, s, int(intptr_t(wParam)), reinterpret_cast<LPCWSTR>(lParam));
    case LB_DELETESTRING:
        return Delete(hwnd, s, wParam);
    case LB_RESETCONTENT:
        s.lines.clear();
        s.selected = -1;
        s.top = 0;
        Changed(hwnd, s);
        return 0;
    case LB_SETCURSEL:
        // An invalid index, including -1, clears the selection and returns LB_ERR.
        if (!Valid(s, wParam)) {
            s.selected = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
            return LB_ERR;
        }
        // A selection set by message sends no LBN_SELCHANGE.
        Select(hwnd, s, int(wParam), false);
        return s.selected;
    case LB_GETCURSEL:
        return s.selected < 0 ? LB_ERR : s.selected;
    case LB_GETTEXT:
        return CopyText(s, wParam, lParam);
    case LB_GETTEXTLEN:
        return Valid(s, wParam) ? LRESULT(s.lines[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return Count(s);
    case LB_SETITEMDATA:
        if (!Valid(s, wParam)) return LB_ERR;
        s.lines[wParam].data = lParam;
        return LB_OKAY;
    case LB_GETITEMDATA:
        return Valid(s, wParam) ? s.lines[wParam].data : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(s, wParam, reinterpret_cast<LPCWSTR>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const LRESULT found = Find(s, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
        if (found != LB_ERR) Select(hwnd, s, int(found), false);
        return found;
    }
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX:
        if (!Valid(s, wParam)) return LB_ERR;
        ScrollTo(hwnd, s, int(wParam));
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return LineHeight(hwnd, s);
    case LB_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || !Valid(s, wParam)) return LB_ERR;
        const RECT area = ContentRect(hwnd);
        const int height = LineHeight(hwnd, s);
        // A line scrolled above top gets a rectangle above the area, at a negative offset from its
        // top.
        const int y = area.top + (int(wParam) - s.top) * height;
        *out = {area.left, y, area.right, y + height};
        return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
        const int index = LineAt(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Outside any line, the high word is 1 and the low word is the last line, or 0 when the
        // list is empty.
        return index >= 0 ? index : MAKELRESULT(std::max(Count(s) - 1, 0), 1);
    }
    case kListBoxDropMode:
        SetDropMode(hwnd, s, wParam != 0);
        return 0;
    case WM_NCDESTROY:
        FreeControlState<ListBoxState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterListBoxClass() { RegisterControlClass(WC_LISTBOX, ListBoxProcedure); }

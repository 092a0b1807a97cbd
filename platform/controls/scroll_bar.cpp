// The "SCROLLBAR" class. The bar never moves its own position in answer to the pen: it tells the
// parent what the user asked for, and the parent sets the position (while the thumb is dragged
// the bar shows the thumb where the pen holds it).
#include "platform/controls/control_support.h"
#include "platform/controls/scroll_bar.h"

#include <algorithm>

namespace {

constexpr int kMinThumb = 6;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 350;
constexpr UINT kRepeatMs = 80;

enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBarState {
    int minimum = 0;
    int maximum = 100;
    int page = 0;
    int position = 0;
    int trackPosition = 0;
    Part pressed = Part::None;
    bool penOverPressed = false;
    int grabOffset = 0;  // pen minus thumb start while dragging
    int penAt = 0;       // along the bar, for page repeats
};

bool IsVertical(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT; }

// The bar's geometry along its length.
struct Layout {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;  // 0: no thumb
    int Track() const { return length - 2 * arrow; }
};

int LastPosition(const ScrollBarState& s) { return std::max(s.minimum, s.maximum - std::max(s.page - 1, 0)); }
bool CanScroll(const ScrollBarState& s) { return LastPosition(s) > s.minimum; }

Layout Measure(HWND hwnd, const ScrollBarState& s, int shownPosition)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    const bool vertical = IsVertical(hwnd);
    Layout l;
    l.length = vertical ? r.bottom : r.right;
    const int thickness = vertical ? r.right : r.bottom;
    l.arrow = std::min(thickness, l.length / 2);
    const int track = l.Track();
    if (!CanScroll(s) || !IsWindowEnabled(hwnd) || track < kMinThumb) return l;
    const int64_t range = int64_t(s.maximum) - s.minimum + 1;
    l.thumbLength = s.page > 0 ? int(track * int64_t(s.page) / range) : thickness;
    l.thumbLength = std::clamp(l.thumbLength, kMinThumb, track);
    const int64_t travel = track - l.thumbLength;
    const int64_t steps = LastPosition(s) - s.minimum;
    l.thumbStart = l.arrow + int(travel * (std::clamp(shownPosition, s.minimum, LastPosition(s)) - s.minimum) / steps);
    return l;
}

int ShownPosition(const ScrollBarState& s) { return s.pressed == Part::Thumb ? s.trackPosition : s.position; }

Part PartAt(HWND hwnd, const ScrollBarState& s, int along)
{
    const Layout l = Measure(hwnd, s, ShownPosition(s));
    if (along < 0 || along >= l.length) return Part::None;
    if (along < l.arrow) return Part::LineUp;
    if (along >= l.length - l.arrow) return Part::LineDown;
    if (l.thumbLength == 0) return Part::None;
    if (along < l.thumbStart) return Part::PageUp;
    if (along >= l.thumbStart + l.thumbLength) return Part::PageDown;
    return Part::Thumb;
}

RECT Across(HWND hwnd, int from, int to)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return IsVertical(hwnd) ? RECT{0, from, r.right, to} : RECT{from, 0, to, r.bottom};
}

void PaintArrow(HDC dc, const RECT& r, ArrowDirection direction, bool pressed, bool enabled)
{
    RECT face = r;
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    RECT glyph = r;
    if (pressed) ShiftRect(&glyph, 1, 1);
    DrawArrowGlyph(dc, glyph, direction, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

void Paint(HWND hwnd, ScrollBarState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    const Layout l = Measure(hwnd, s, ShownPosition(s));
    const bool vertical = IsVertical(hwnd);
    const bool enabled = IsWindowEnabled(hwnd) && CanScroll(s);
    RECT track = Across(hwnd, l.arrow, l.length - l.arrow);
    FillRect(dc, &track, GetSysColorBrush(COLOR_3DLIGHT));
    const bool upPressed = s.pressed == Part::LineUp && s.penOverPressed;
    const bool downPressed = s.pressed == Part::LineDown && s.penOverPressed;
    PaintArrow(dc, Across(hwnd, 0, l.arrow), vertical ? ArrowDirection::Up : ArrowDirection::Left, upPressed, enabled);
    PaintArrow(dc, Across(hwnd, l.length - l.arrow, l.length), vertical ? ArrowDirection::Down : ArrowDirection::Right,
               downPressed, enabled);
    if (l.thumbLength > 0) {
        if (s.pressed == Part::PageUp || s.pressed == Part::PageDown) {
            RECT shade = s.pressed == Part::PageUp ? Across(hwnd, l.arrow, l.thumbStart)
                                                   : Across(hwnd, l.thumbStart + l.thumbLength, l.length - l.arrow);
            if (s.penOverPressed) FillRect(dc, &shade, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        RECT thumb = Across(hwnd, l.thumbStart, l.thumbStart + l.thumbLength);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    EndPaint(hwnd, &paint);
}

void Notify(HWND hwnd, WORD code, int position)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
                    reinterpret_cast<LPARAM>(hwnd));
}

int Along(HWND hwnd, LPARAM lParam) { return IsVertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

// A held arrow or page area repeats while the pen stays on it; a page stops where the thumb
// reaches the pen.
void Repeat(HWND hwnd, ScrollBarState& s)
{
    if (s.pressed == Part::None || s.pressed == Part::Thumb) return;
    s.penOverPressed = PartAt(hwnd, s, s.penAt) == s.pressed;
    if (!s.penOverPressed) return;
    switch (s.pressed) {
    case Part::LineUp: Notify(hwnd, SB_LINEUP, 0); break;
    case Part::LineDown: Notify(hwnd, SB_LINEDOWN, 0); break;
    case Part::PageUp: Notify(hwnd, SB_PAGEUP, 0); break;
    case Part::PageDown: Notify(hwnd, SB_PAGEDOWN, 0); break;
    default: break;
    }
}

void PenDown(HWND hwnd, ScrollBarState& s, LPARAM lParam)
{
    if (!CanScroll(s)) return;
    s.penAt = Along(hwnd, lParam);
    s.pressed = PartAt(hwnd, s, s.penAt);
    if (s.pressed == Part::None) return;
    SetCapture(hwnd);
    s.penOverPressed = true;
    if (s.pressed == Part::Thumb) {
        s.trackPosition = s.position;
        s.grabOffset = s.penAt - Measure(hwnd, s, s.position).thumbStart;
    } else {
        Repeat(hwnd, s);
        SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void DragThumb(HWND hwnd, ScrollBarState& s, int along)
{
    const Layout l = Measure(hwnd, s, s.position);
    const int travel = l.Track() - l.thumbLength;
    if (travel <= 0) return;
    const int64_t steps = LastPosition(s) - s.minimum;
    const int64_t offset = std::clamp(along - s.grabOffset - l.arrow, 0, travel);
    const int position = s.minimum + int((offset * steps + travel / 2) / travel);
    if (position == s.trackPosition) return;
    s.trackPosition = position;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, SB_THUMBTRACK, position);
}

void StopTracking(HWND hwnd, ScrollBarState& s)
{
    KillTimer(hwnd, kRepeatTimer);
    s.pressed = Part::None;
    s.penOverPressed = false;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void PenUp(HWND hwnd, ScrollBarState& s)
{
    if (s.pressed == Part::None) return;
    const bool thumb = s.pressed == Part::Thumb;
    const int position = s.trackPosition;
    StopTracking(hwnd, s);
    ReleaseCapture();
    if (thumb) Notify(hwnd, SB_THUMBPOSITION, position);
    Notify(hwnd, SB_ENDSCROLL, 0);
}

void OnKey(HWND hwnd, WPARAM key)
{
    WORD code = 0;
    switch (key) {
    case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
    }
    Notify(hwnd, code, 0);
    Notify(hwnd, SB_ENDSCROLL, 0);
}

int Store(HWND hwnd, ScrollBarState& s, const SCROLLINFO& info, BOOL redraw)
{
    if (info.fMask & SIF_RANGE) {
        s.minimum = info.nMin;
        s.maximum = info.nMax;
    }
    if (info.fMask & SIF_PAGE) s.page = int(std::min<UINT>(info.nPage, 0x7FFFFFFF));
    const int64_t range = std::max<int64_t>(int64_t(s.maximum) - s.minimum + 1, 0);
    s.page = int(std::min<int64_t>(s.page, range));
    if (info.fMask & SIF_POS) s.position = info.nPos;
    s.position = std::clamp(s.position, s.minimum, LastPosition(s));
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
    return s.position;
}

void Fill(const ScrollBarState& s, SCROLLINFO* info)
{
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.minimum;
        info->nMax = s.maximum;
    }
    if (info->fMask & SIF_PAGE) info->nPage = UINT(s.page);
    if (info->fMask & SIF_POS) info->nPos = s.position;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.pressed == Part::Thumb ? s.trackPosition : s.position;
}

LRESULT ScrollBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ScrollBarState& s = EnsureControlState<ScrollBarState>(hwnd);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        PenDown(hwnd, s, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (s.pressed == Part::Thumb) DragThumb(hwnd, s, Along(hwnd, lParam));
        else if (s.pressed != Part::None) {
            s.penAt = Along(hwnd, lParam);
            const bool over = PartAt(hwnd, s, s.penAt) == s.pressed;
            if (over != s.penOverPressed) {
                s.penOverPressed = over;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        PenUp(hwnd, s);
        return 0;
    case WM_TIMER:
        if (wParam != kRepeatTimer) return 0;
        SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
        Repeat(hwnd, s);
        return 0;
    case WM_CAPTURECHANGED:
        if (s.pressed != Part::None && reinterpret_cast<HWND>(lParam) != hwnd) StopTracking(hwnd, s);
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, wParam);
        return 0;
    case WM_ENABLE:
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case SBM_SETPOS: {
        const int previous = s.position;
        SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, int(wParam), 0};
        Store(hwnd, s, info, BOOL(lParam));
        return previous;
    }
    case SBM_GETPOS:
        return s.position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int previous = s.position;
        SCROLLINFO info{sizeof(info), SIF_RANGE, int(wParam), int(lParam), 0, 0, 0};
        Store(hwnd, s, info, message == SBM_SETRANGEREDRAW);
        return previous;
    }
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = s.minimum;
        if (lParam) *reinterpret_cast<int*>(lParam) = s.maximum;
        return 0;
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        return info ? Store(hwnd, s, *info, BOOL(wParam)) : s.position;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info) return FALSE;
        Fill(s, info);
        return TRUE;
    }
    case WM_NCDESTROY:
        FreeControlState<ScrollBarState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass(WC_SCROLLBAR, ScrollBarProcedure); }

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (bar != SB_CTL || !info) return 0;
    return int(SendMessage(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (bar != SB_CTL || !info) return FALSE;
    return BOOL(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw)
{
    if (bar != SB_CTL) return 0;
    return int(SendMessage(hwnd, SBM_SETPOS, WPARAM(position), redraw));
}

int GetScrollPos(HWND hwnd, int bar) { return bar == SB_CTL ? int(SendMessage(hwnd, SBM_GETPOS, 0, 0)) : 0; }

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw)
{
    if (bar != SB_CTL) return FALSE;
    SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(minimum), LPARAM(maximum));
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum)
{
    if (bar != SB_CTL) return FALSE;
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
    return TRUE;
}

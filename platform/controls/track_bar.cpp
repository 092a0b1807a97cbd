// The track bar. Geometry is worked out along the bar ("along") and across it, so that the
// horizontal and the vertical bar share every step.
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/track_bar.h"

#include <algorithm>

namespace {

constexpr int kThumbBreadth = 11;  // along the channel
// A cap on the thumb's size across the bar. Measure shrinks it to the room there is, down to 4.
constexpr int kThumbMaxLength = 20;
constexpr int kChannelThickness = 4;
constexpr int kTickLength = 3;
constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat of a held page area waits kFirstRepeatMs. WM_TIMER then re-arms the same timer
// at kRepeatMs.
constexpr UINT kFirstRepeatMs = 350;
constexpr UINT kRepeatMs = 100;

// What the held pen is doing: moving the thumb, or paging towards the minimum (PageUp) or the
// maximum (PageDown).
enum class Drag { None, Thumb, PageUp, PageDown };

// SetRange, MoveTo and TBM_SETPOS keep minimum <= position <= maximum. grabOffset is where on the
// thumb the pen caught it. penAlong is the pen's last position along the bar, kept current during
// page repeats too.
struct TrackBarState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int page = 20;
    int line = 1;
    int tickFrequency = 1;
    // Set once TBM_SETTICFREQ arrives. With it, or with TBS_AUTOTICKS, the ticks between the two
    // ends are drawn.
    bool tickFrequencySet = false;
    Drag drag = Drag::None;
    int grabOffset = 0;
    int penAlong = 0;
};

bool IsVertical(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE) & TBS_VERT; }
bool HasTicks(HWND hwnd) { return !(GetWindowLong(hwnd, GWL_STYLE) & TBS_NOTICKS); }

struct Geometry {
    int length = 0;        // along
    int breadth = 0;       // across
    int channelStart = 0;  // where the thumb's centre is at the minimum
    int channelEnd = 0;    // and at the maximum
    int thumbTop = 0;      // across
    int thumbLength = 0;   // across
    int ticksAt = 0;       // across
};

// Example for a 200 × 30 horizontal bar with ticks: channelStart 7, channelEnd 200 − 5 − 3 = 192,
// room 24, thumbLength 20, thumbTop (24 − 20) / 2 = 2, ticksAt 23.
Geometry Measure(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    Geometry g;
    const bool vertical = IsVertical(hwnd);
    g.length = vertical ? r.bottom : r.right;
    g.breadth = vertical ? r.right : r.bottom;
    g.channelStart = kThumbBreadth / 2 + 2;
    g.channelEnd = std::max(g.channelStart, g.length - kThumbBreadth / 2 - 3);
    const int room = HasTicks(hwnd) ? g.breadth - kTickLength - 3 : g.breadth - 2;
    g.thumbLength = std::clamp(room, 4, kThumbMaxLength);
    // With ticks, the thumb is centred in the room above them and at least 1 pixel down. Without
    // ticks, it is centred in the whole breadth.
    g.thumbTop = HasTicks(hwnd) ? std::max(1, (room - g.thumbLength) / 2) : (g.breadth - g.thumbLength) / 2;
    g.ticksAt = g.thumbTop + g.thumbLength + 1;
    return g;
}

// Maps a position linearly onto the channel, in 64-bit to avoid overflow, truncating. For range
// 0–100 over 7…192, position 50 gives 7 + 50 × 185 / 100 = 99. An empty range puts everything at
// channelStart.
int AlongOf(const TrackBarState& s, const Geometry& g, int position)
{
    if (s.maximum <= s.minimum) return g.channelStart;
    return g.channelStart + int(int64_t(position - s.minimum) * (g.channelEnd - g.channelStart) / (int64_t(s.maximum) - s.minimum));
}

// The inverse of AlongOf, rounding to the nearest position after clamping to the channel. Along 99
// gives offset 92 and (92 × 100 + 92) / 185 = 50, so positions round-trip.
int PositionOf(const TrackBarState& s, const Geometry& g, int along)
{
    const int span = g.channelEnd - g.channelStart;
    if (span <= 0 || s.maximum <= s.minimum) return s.minimum;
    const int64_t offset = std::clamp(along - g.channelStart, 0, span);
    return s.minimum + int((offset * (int64_t(s.maximum) - s.minimum) + span / 2) / span);
}

// Lets callers think only along and across. A vertical bar just swaps the axes.
RECT Oriented(HWND hwnd, int alongFrom, int alongTo, int acrossFrom, int acrossTo)
{
    return IsVertical(hwnd) ? RECT{acrossFrom, alongFrom, acrossTo, alongTo} : RECT{alongFrom, acrossFrom, alongTo, acrossTo};
}

RECT ThumbRect(HWND hwnd, const TrackBarState& s, const Geometry& g)
{
    const int centre = AlongOf(s, g, s.position);
    // The +1 makes the thumb exactly kThumbBreadth pixels wide: the centre pixel and 5 on each
    // side.
    return Oriented(hwnd, centre - kThumbBreadth / 2, centre + kThumbBreadth / 2 + 1, g.thumbTop, g.thumbTop + g.thumbLength);
}

RECT ChannelRect(HWND hwnd, const Geometry& g)
{
    const int middle = g.thumbTop + g.thumbLength / 2;
    // The channel starts 2 pixels before the minimum's centre and ends 3 after the maximum's. It
    // is kChannelThickness thick around the thumb's middle.
    return Oriented(hwnd, g.channelStart - 2, g.channelEnd + 3, middle - kChannelThickness / 2, middle + kChannelThickness / 2);
}

void PaintTicks(HWND hwnd, HDC dc, const TrackBarState& s, const Geometry& g)
{
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    // The end ticks are always drawn, one pixel longer. The ticks between them only appear with
    // TBS_AUTOTICKS or after TBM_SETTICFREQ.
    const bool interior = (GetWindowLong(hwnd, GWL_STYLE) & TBS_AUTOTICKS) || s.tickFrequencySet;
    const int step = std::max(s.tickFrequency, 1);
    auto tick = [&](int position, int length) {
        const int at = AlongOf(s, g, position);
        RECT mark = Oriented(hwnd, at, at + 1, g.ticksAt, g.ticksAt + length);
        FillRect(dc, &mark, ink);
    };
    tick(s.minimum, kTickLength + 1);
    tick(s.maximum, kTickLength + 1);
    // Interior ticks are skipped when they would fall closer than 2 pixels apart. Range 0–1000 at
    // step 1 over a 185-pixel channel gives 1000 > 92, so only the ends are drawn.
    if (!interior || int64_t(s.maximum - s.minimum) / step > (g.channelEnd - g.channelStart) / 2) return;
    // p is 64-bit, so adding step near the top of the int range cannot wrap before the test
    // against maximum.
    for (int64_t p = int64_t(s.minimum) + step; p < s.maximum; p += step) tick(int(p), kTickLength);
}

void Paint(HWND hwnd, TrackBarState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The background brush is asked of the parent through ParentBrush with WM_CTLCOLORSTATIC.
    FillRect(dc, &client, ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATIC));
    const Geometry g = Measure(hwnd);
    RECT channel = ChannelRect(hwnd, g);
    FillRect(dc, &channel, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
    if (HasTicks(hwnd)) PaintTicks(hwnd, dc, s, g);
    RECT thumb = ThumbRect(hwnd, s, g);
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    // The thumb looks pressed for as long as it is being dragged.
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH | (s.drag == Drag::Thumb ? DFCS_PUSHED : 0));
    // A disabled bar gets the inside of its thumb, 3 pixels in, filled with COLOR_3DLIGHT.
    if (!IsWindowEnabled(hwnd)) {
        RECT grip = thumb;
        GrowRect(&grip, -3, -3);
        FillRect(dc, &grip, GetSysColorBrush(COLOR_3DLIGHT));
    }
    EndPaint(hwnd, &paint);
}

void Notify(HWND hwnd, const TrackBarState& s, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    // Only the thumb codes carry the position. MAKEWPARAM keeps just its low 16 bits in the high
    // word.
    const int position = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? s.position : 0;
    SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(hwnd));
}

// Returns whether the position changed.
bool MoveTo(HWND hwnd, TrackBarState& s, int position)
{
    // The upper bound is taken as at least minimum, so std::clamp always gets lo <= hi.
    position = std::clamp(position, s.minimum, std::max(s.minimum, s.maximum));
    if (position == s.position) return false;
    s.position = position;
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

int Along(HWND hwnd, LPARAM lParam) { return IsVertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

// A held page area steps towards the pen until the thumb reaches it.
void PageStep(HWND hwnd, TrackBarState& s)
{
    const int thumbAt = AlongOf(s, Measure(hwnd), s.position);
    // The pen must lie beyond the thumb's edge, half a breadth from its centre. Stepping therefore
    // stops once the thumb covers the pen, though the timer runs on until release. A step notifies
    // even when MoveTo changed nothing at an end.
    if (s.drag == Drag::PageUp && s.penAlong < thumbAt - kThumbBreadth / 2) {
        MoveTo(hwnd, s, s.position - s.page);
        Notify(hwnd, s, TB_PAGEUP);
    } else if (s.drag == Drag::PageDown && s.penAlong > thumbAt + kThumbBreadth / 2) {
        MoveTo(hwnd, s, s.position + s.page);
        Notify(hwnd, s, TB_PAGEDOWN);
    }
}

// A press within half a thumb breadth of the thumb's centre starts a thumb drag. Anywhere else it
// pages once at once and arms the repeat timer. Capture is taken in both cases, so moves and the
// release arrive here.
void PenDown(HWND hwnd, TrackBarState& s, LPARAM lParam)
{
    if (GetFocus() != hwnd) SetFocus(hwnd);
    const Geometry g = Measure(hwnd);
    s.penAlong = Along(hwnd, lParam);
    const int thumbAt = AlongOf(s, g, s.position);
    SetCapture(hwnd);
    if (std::abs(s.penAlong - thumbAt) <= kThumbBreadth / 2) {
        s.drag = Drag::Thumb;
        // Remembering where the pen caught the thumb stops the thumb jumping to centre itself
        // under the pen on the first move.
        s.grabOffset = s.penAlong - thumbAt;
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    s.drag = s.penAlong < thumbAt ? Drag::PageUp : Drag::PageDown;
    PageStep(hwnd, s);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
}

void PenMove(HWND hwnd, TrackBarState& s, LPARAM lParam)
{
    // The pen is tracked even while paging, so PageStep knows when the thumb has reached it.
    s.penAlong = Along(hwnd, lParam);
    if (s.drag != Drag::Thumb) return;
    // TB_THUMBTRACK goes out only when the rounded position actually changes, not on every pixel
    // of movement.
    if (MoveTo(hwnd, s, PositionOf(s, Measure(hwnd), s.penAlong - s.grabOffset))) {
        Notify(hwnd, s, TB_THUMBTRACK);
    }
}

void EndDrag(HWND hwnd, TrackBarState& s, bool report)
{
    // The drag is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that release sends back
    // here finds Drag::None and nothing is reported twice.
    if (s.drag == Drag::None) return;
    const bool thumb = s.drag == Drag::Thumb;
    s.drag = Drag::None;
    KillTimer(hwnd, kRepeatTimer);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!report) return;
    // Only a thumb drag reports its final position. Every drag then ends with TB_ENDTRACK.
    if (thumb) Notify(hwnd, s, TB_THUMBPOSITION);
    Notify(hwnd, s, TB_ENDTRACK);
}

// Left and Up go towards the minimum, Right and Down towards the maximum, so a vertical bar has
// its minimum at the top. Both notifications go out even when MoveTo changed nothing, as with Home
// at the minimum.
void OnKey(HWND hwnd, TrackBarState& s, WPARAM key)
{
    WORD code = 0;
    int target = s.position;
    switch (key) {
    case VK_LEFT: case VK_UP: code = TB_LINEUP; target -= s.line; break;
    case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN; target += s.line; break;
    case VK_PRIOR: code = TB_PAGEUP; target -= s.page; break;
    case VK_NEXT: code = TB_PAGEDOWN; target += s.page; break;
    case VK_HOME: code = TB_TOP; target = s.minimum; break;
    case VK_END: code = TB_BOTTOM; target = s.maximum; break;
    default: return;
    }
    MoveTo(hwnd, s, target);
    Notify(hwnd, s, code);
    Notify(hwnd, s, TB_ENDTRACK);
}

void SetRange(HWND hwnd, TrackBarState& s, int minimum, int maximum, bool redraw)
{
    s.minimum = minimum;
    // A maximum below the minimum is raised to it, which keeps the clamps in MoveTo and TBM_SETPOS
    // valid.
    s.maximum = std::max(minimum, maximum);
    s.position = std::clamp(s.position, s.minimum, s.maximum);
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT TrackBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackBarState& s = EnsureControlState<TrackBarState>(hwnd);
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
        PenMove(hwnd, s, lParam);
        return 0;
    case WM_LBUTTONUP:
        EndDrag(hwnd, s, true);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            // Re-arming switches from the first, longer delay to the repeat period.
            SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
            PageStep(hwnd, s);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture to another window ends the drag as a release would.
        if (reinterpret_cast<HWND>(lParam) != hwnd) EndDrag(hwnd, s, true);
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, s, wParam);
        return 0;
    case WM_GETDLGCODE:
        // Asking for arrow keys keeps dialog navigation from taking them away from the bar.
        return DLGC_WANTARROWS;
    case WM_SIZE:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBM_GETPOS: return s.position;
    case TBM_GETRANGEMIN: return s.minimum;
    case TBM_GETRANGEMAX: return s.maximum;
    case TBM_SETPOS:
        // Moves the thumb silently: no notification reaches the parent.
        s.position = std::clamp(int(lParam), s.minimum, s.maximum);
        if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBM_SETRANGE:
        // Each half of lParam is read as a signed 16-bit value, so MAKELPARAM(-10, 10) gives a
        // range of −10 to 10.
        SetRange(hwnd, s, int16_t(LOWORD(uintptr_t(lParam))), int16_t(HIWORD(uintptr_t(lParam))), wParam);
        return 0;
    case TBM_SETRANGEMIN: SetRange(hwnd, s, int(lParam), s.maximum, wParam); return 0;
    case TBM_SETRANGEMAX: SetRange(hwnd, s, s.minimum, int(lParam), wParam); return 0;
    case TBM_SETTICFREQ:
        // A zero or negative frequency counts as 1, so PaintTicks' loop always advances.
        s.tickFrequency = std::max(int(wParam), 1);
        s.tickFrequencySet = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBM_SETPAGESIZE: {
        const int previous = s.page;
        s.page = std::max(int(lParam), 1);
        return previous;
    }
    case TBM_GETPAGESIZE: return s.page;
    case TBM_SETLINESIZE: {
        const int previous = s.line;
        s.line = std::max(int(lParam), 1);
        return previous;
    }
    case TBM_GETLINESIZE: return s.line;
    case TBM_GETTHUMBRECT:
        if (auto* out = reinterpret_cast<RECT*>(lParam)) *out = ThumbRect(hwnd, s, Measure(hwnd));
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* out = reinterpret_cast<RECT*>(lParam)) *out = ChannelRect(hwnd, Measure(hwnd));
        return 0;
    case WM_NCDESTROY:
        FreeControlState<TrackBarState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTrackBarClass() { RegisterControlClass(TRACKBAR_CLASS, TrackBarProcedure); }

// Keyboard focus, the active top-level window, the pen capture and enabled state.
#include "platform/window/window_internal.h"

#include "platform/display/screen.h"

namespace {

// Keeps the program's one focus, active and capture window as handles that every read checks
// through Live, so a handle whose record has gone reads as null. SetFocus, SetActiveWindow,
// SetForegroundWindow and the show paths of SetWindowPos and ShowWindow all activate through
// ActivateTopLevel, which sends the WM_KILLFOCUS and WM_ACTIVATE messages. ForgetWindowState and
// EnableWindow pull focus, capture and activation out of a subtree that is hidden or disabled.
// Each setter changes its global before sending anything, so a handler that reads or changes the
// state sees the new value.
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;

WindowRecord* Live(HWND h) { return FindWindowRecord(h); }

// Only the window's own WS_VISIBLE bit is tested, not its ancestors'.
bool Activatable(const WindowRecord* w)
{
    return w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !(w->exStyle & WS_EX_NOACTIVATE);
}

// The window to activate when the active one goes: its owner if it can be, else the front-most.
WindowRecord* NextActive(WindowRecord* leaving)
{
    if (leaving && leaving->owner && Activatable(leaving->owner)) return leaving->owner;
    // Desktop children run front to back, so the first match is the front-most; the leaving window
    // is skipped even if it still qualifies.
    for (WindowRecord* w : Desktop()->children)
        if (w != leaving && Activatable(w)) return w;
    return nullptr;
}

}  // namespace

// Climbs to the ancestor whose parent is the desktop. Null and the desktop give null, and a record
// with no parent comes back as itself.
WindowRecord* TopLevelOf(WindowRecord* w)
{
    WindowRecord* desktop = Desktop();
    while (w && w->parent && w->parent != desktop) w = w->parent;
    return w == desktop ? nullptr : w;
}

void ActivateTopLevel(WindowRecord* top, WORD how)
{
    if (!top || top->handle == g_active) return;
    const HWND previous = g_active;
    const HWND next = top->handle;
    // g_active changes before any message goes out, so a handler calling GetActiveWindow sees the
    // new window, and a re-entrant call for it returns at the top.
    g_active = next;
    // Focus inside the previous top-level window is dropped, with no successor in WM_KILLFOCUS.
    // Focus in the new window is left to its WM_ACTIVATE handler or a later SetFocus.
    if (WindowRecord* f = Live(g_focus); f && Live(previous) && IsDescendant(Live(previous), f)) {
        const HWND lost = g_focus;
        g_focus = nullptr;
        SendMessage(lost, WM_KILLFOCUS, 0, 0);
    }
    if (WindowRecord* old = Live(previous); old && !old->destroying) {
        old->frameDirty = true;
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(next));
    }
    if (WindowRecord* now = Live(next)) {
        now->frameDirty = true;
        SendMessage(next, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
    }
}

void ForgetWindowState(WindowRecord* w)
{
    if (WindowRecord* c = Live(g_capture); c && IsDescendant(w, c)) ReleaseCapture();
    if (WindowRecord* f = Live(g_focus); f && IsDescendant(w, f)) {
        const HWND lost = g_focus;
        g_focus = nullptr;
        SendMessage(lost, WM_KILLFOCUS, 0, 0);
    }
    if (WindowRecord* a = Live(g_active); a && IsDescendant(w, a)) {
        // Clearing g_active first makes ActivateTopLevel see no previous window, so the leaving
        // one gets no WA_INACTIVE.
        g_active = nullptr;
        if (WindowRecord* next = NextActive(a)) ActivateTopLevel(next, WA_ACTIVE);
    }
}

HWND SetFocus(HWND hwnd)
{
    const HWND previous = Live(g_focus) ? g_focus : nullptr;
    if (!hwnd) {
        g_focus = nullptr;
        if (previous) SendMessage(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    WindowRecord* w = Live(hwnd);
    if (!w || w->destroying) return nullptr;
    if (hwnd == previous) return previous;
    WindowRecord* top = TopLevelOf(w);
    if (top && top->handle != g_active && !(top->exStyle & WS_EX_NOACTIVATE)) {
        ActivateTopLevel(top, WA_ACTIVE);
        // The new window's WM_ACTIVATE handler may already have focused hwnd; then nothing more is
        // sent.
        if (g_focus == hwnd) return previous;
    }
    // Read again because activation may have moved or cleared the focus.
    const HWND lost = Live(g_focus) ? g_focus : nullptr;
    g_focus = hwnd;
    if (lost && lost != hwnd) SendMessage(lost, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // WM_SETFOCUS goes out only if the WM_KILLFOCUS handler left focus on hwnd and the window
    // still exists.
    if (g_focus == hwnd && Live(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(lost), 0);
    return previous;
}

HWND GetFocus() { return Live(g_focus) ? g_focus : nullptr; }

HWND SetActiveWindow(HWND hwnd)
{
    const HWND previous = GetActiveWindow();
    WindowRecord* top = TopLevelOf(Live(hwnd));
    if (!top) return nullptr;
    ActivateTopLevel(top, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() { return Live(g_active) ? g_active : nullptr; }

BOOL SetForegroundWindow(HWND hwnd)
{
    if (IsRemoteHandle(hwnd)) return RaiseRemoteWindow(hwnd);
    WindowRecord* top = TopLevelOf(Live(hwnd));
    if (!top) return FALSE;
    BringWindowToTop(top->handle);
    // BringWindowToTop never activates, so activation is done here unless the window refuses it.
    if (!(top->exStyle & WS_EX_NOACTIVATE)) ActivateTopLevel(top, WA_ACTIVE);
    RaiseDisplayWindow();
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd)
{
    const HWND previous = Live(g_capture) ? g_capture : nullptr;
    if (!Live(hwnd)) return previous;
    g_capture = hwnd;
    // Only the window losing capture is told; the new captor gets no message.
    if (previous && previous != hwnd) SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture()
{
    const HWND previous = Live(g_capture) ? g_capture : nullptr;
    g_capture = nullptr;
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return Live(g_capture) ? g_capture : nullptr; }

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowRecord* w = Live(hwnd);
    if (!w) return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing changes: nothing is sent and the old state is returned.
    if (bool(enable) == !wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (WindowRecord* f = Live(g_focus); f && IsDescendant(w, f)) SetFocus(nullptr);
        if (WindowRecord* c = Live(g_capture); c && IsDescendant(w, c)) ReleaseCapture();
    }
    // The generation moves on, since WindowFromPoint's result depends on WS_DISABLED.
    BumpGeometryGeneration();
    if (Live(hwnd)) SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WindowRecord* w = Live(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Invalid areas, WM_PAINT and WM_ERASEBKGND, frames and captions, and the desktop behind all
// windows.
#include "platform/window/window_internal.h"

#include "platform/display/screen.h"
#include "platform/gdi/gdi_objects.h"

#include <algorithm>

namespace {

void PaintDesktop(WindowRecord* desktop)
{
    // The desktop's rectangle starts at the screen origin, so its update rectangle is compared
    // directly with the screen rectangles from VisibleRegion. Only the parts no window covers get
    // the background colour. Clearing the update afterwards makes each invalidation paint the
    // desktop once.
    if (IsRectEmptyValue(desktop->update)) return;
    HDC dc = GetDC(nullptr);
    const RectList visible = VisibleRegion(desktop, true);
    for (const RECT& r : visible) {
        const RECT area = IntersectRects(r, desktop->update);
        if (!IsRectEmptyValue(area)) FillRect(dc, &area, GetSysColorBrush(COLOR_BACKGROUND));
    }
    ReleaseDC(nullptr, dc);
    desktop->update = RECT{};
}

// True when any border or caption width is non-zero; frameless windows never get WM_NCPAINT and
// only have their dirty flag dropped.
bool HasFrame(const WindowRecord* w)
{
    const RECT in = FrameInsets(w);
    return in.left || in.top || in.right || in.bottom;
}

// A null filter matches every window. Otherwise `w` must be the filter window itself or lie below
// it, since IsDescendant counts `w` itself. A stale filter handle matches nothing.
bool Matches(const WindowRecord* w, HWND filter)
{
    if (!filter) return true;
    WindowRecord* f = FindWindowRecord(filter);
    return f && IsDescendant(f, w);
}

}  // namespace

// The dirty flag is cleared before the early return, so a hidden or frameless window is not
// retried. Drawing uses window-relative coordinates: a 200x100 window starts with r =
// {0,0,200,100}, a border shrinks it to {1,1,199,99}, and a caption then takes kCaptionHeight off
// the top before the client edge goes around what remains.
void DrawNonClient(WindowRecord* w)
{
    w->frameDirty = false;
    if (!HasFrame(w) || !IsShown(w)) return;
    HDC dc = GetWindowDC(w->handle);
    const RECT outer = WindowScreenRect(w);
    RECT r{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    if (w->style & (WS_BORDER | WS_DLGFRAME)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    // The caption is drawn only when every bit of WS_CAPTION is set; a style with only one of its
    // bits gets just the frame line.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        const bool active = GetActiveWindow() == w->handle;
        RECT caption{r.left, r.top, r.right, r.top + kCaptionHeight};
        FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        // A bold copy of the system font is made for each draw. The previous font is selected back
        // before the copy is deleted, so the DC never holds a deleted object.
        LOGFONT lf{};
        GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, bold);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        RECT text{caption.left + 4, caption.top, caption.right - 4, caption.bottom};
        DrawText(dc, w->text.c_str(), int(w->text.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
        DeleteObject(bold);
        r.top += kCaptionHeight;
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    ReleaseDC(w->handle, dc);
}

// Without a filter the desktop is painted first. Then this thread's shown windows are walked front
// to back, parents before children. Pending frames are drawn synchronously along the way, and the
// first window with a non-empty update rectangle is returned for WM_PAINT.
HWND NextWindowToPaint(HWND filter)
{
    WindowRecord* desktop = Desktop();
    if (!filter) PaintDesktop(desktop);
    std::vector<WindowRecord*> all;
    CollectWindows(desktop, all);
    MessageQueue* mine = &CurrentQueue();
    for (WindowRecord* w : all) {
        if (w->queue.get() != mine || w->destroying || !IsShown(w) || !Matches(w, filter)) continue;
        if (w->frameDirty) {
            if (HasFrame(w)) SendMessage(w->handle, WM_NCPAINT, 1, 0);
            else w->frameDirty = false;
            // The WM_NCPAINT handler may destroy the window, which would leave `w` dangling.
            // Returning null ends this pass, and a later call picks up the remaining work.
            if (!FindWindowRecord(w->handle)) return nullptr;  // it went away while painting
            w->frameDirty = false;
        }
        if (!IsRectEmptyValue(w->update)) return w->handle;
    }
    return nullptr;
}

// A null handle invalidates the whole screen, desktop included. A hidden window reports success
// but records nothing. The area is clipped to the client and merged into the single update
// rectangle, so {0,0,10,10} followed by {50,50,60,60} leaves one rectangle spanning both.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (!hwnd) {
        InvalidateScreenArea(RECT{0, 0, ScreenWidth(), ScreenHeight()});
        return TRUE;
    }
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (!IsShown(w)) return TRUE;
    RECT client;
    GetClientRect(hwnd, &client);
    const RECT area = IntersectRects(rect ? *rect : client, client);
    if (IsRectEmptyValue(area)) return TRUE;
    w->update = UnionRects(w->update, area);
    // The erase request is sticky: once any invalidation asks for it, it stays until BeginPaint or
    // ValidateRect clears it.
    if (erase) w->updateErase = true;
    return TRUE;
}

// A partial validation changes nothing. With an update of {0,0,100,100}, validating {0,0,50,100}
// leaves it whole, while validating {0,0,100,100} or passing null empties it.
BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    // The update area is one rectangle: validating a part that covers it fully clears it.
    if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                  rect->bottom >= w->update.bottom)) {
        w->update = RECT{};
        w->updateErase = false;
    }
    return TRUE;
}

// Returns whether anything is invalid. When asked to erase, WM_ERASEBKGND is sent now, and the
// erase flag stays set only if the handler returned zero, so BeginPaint asks again.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->update;
    const bool any = !IsRectEmptyValue(w->update);
    if (any && erase && w->updateErase) {
        HDC dc = GetDC(hwnd);
        w->updateErase = !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
    }
    return any;
}

// Paints synchronously: the frame first, then WM_PAINT, then each child recursively. The record is
// looked up again after every send because a handler may destroy the window. Child handles are
// copied first so painting cannot disturb the list being walked.
BOOL UpdateWindow(HWND hwnd)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (!IsShown(w)) return TRUE;
    if (w->frameDirty) {
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = FindWindowRecord(hwnd))) return TRUE;
        w->frameDirty = false;
    }
    if (!IsRectEmptyValue(w->update)) SendMessage(hwnd, WM_PAINT, 0, 0);
    std::vector<HWND> children;
    if ((w = FindWindowRecord(hwnd)))
        for (WindowRecord* c : w->children) children.push_back(c->handle);
    for (HWND c : children) UpdateWindow(c);
    return TRUE;
}

// Only RDW_INVALIDATE, RDW_ERASE, RDW_ALLCHILDREN and RDW_UPDATENOW are acted on, and the region
// argument is ignored. `rect` applies only to `hwnd`; RDW_ALLCHILDREN invalidates every
// descendant's whole client area.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags)
{
    if (flags & RDW_INVALIDATE) {
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
        if ((flags & RDW_ALLCHILDREN) && hwnd)
            EnumChildWindows(hwnd, [&](HWND child) {
                InvalidateRect(child, nullptr, (flags & RDW_ERASE) ? TRUE : FALSE);
                return TRUE;
            });
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return TRUE;
}

// The update rectangle is taken and cleared before painting, so invalidations made during WM_PAINT
// collect for the next pass. The caret stays hidden until EndPaint. The DC is limited to the
// update rectangle moved to screen coordinates: with the client at (100,50), an update of
// {10,10,40,30} becomes {110,60,140,80}.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w || !paint) return nullptr;
    if (w->frameDirty) {
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = FindWindowRecord(hwnd))) return nullptr;
        w->frameDirty = false;
    }
    HideCaretForPaint(hwnd);
    const RECT update = w->update;
    const bool erase = w->updateErase;
    w->update = RECT{};
    w->updateErase = false;
    HDC dc = GetDC(hwnd);
    if (!dc) return nullptr;
    const RECT client = ClientScreenRect(w);
    dc->paintOnly = true;
    dc->paintRect = RECT{update.left + client.left, update.top + client.top, update.right + client.left, update.bottom + client.top};
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update;
    if (erase && !IsRectEmptyValue(update))
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

// Releases the DC from BeginPaint and shows the caret again; each BeginPaint needs this matching
// call.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!paint) return FALSE;
    ReleaseDC(hwnd, paint->hdc);
    RestoreCaretAfterPaint(hwnd);
    return TRUE;
}

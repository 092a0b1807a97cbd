// Positions, sizes, z-order, visibility and what part of each window can be seen.
#include "platform/window/window_internal.h"

#include "platform/display/screen.h"

#include <algorithm>
#include <atomic>

namespace {

// Works out where each window is on screen, what part of it can be seen and which areas need
// repainting, and applies moves, resizes, z-order changes and showing and hiding. Each record's
// rect is in its parent's client coordinates; WindowScreenRect and ClientScreenRect turn it into
// screen space through the parents, with FrameInsets giving the border and caption in between.
// Children lists run front to back, which VisibleRegion, WindowFromPoint and Reorder rely on.
// SetWindowPos does the work for ShowWindow, MoveWindow and BringWindowToTop: it marks the old and
// new screen areas for repainting, bumps the generation counter readers compare to notice change,
// and sends WM_SIZE and WM_MOVE last.
std::atomic<uint64_t> g_generation{1};

// Takes w out of its parent's list and reinserts it under the window-table lock. For top-level
// windows HWND_TOPMOST and HWND_NOTOPMOST first set or clear WS_EX_TOPMOST, and a non-topmost
// window put at the top goes behind every topmost one: with [T (topmost), A, B], moving B to
// HWND_TOP gives [T, B, A]. HWND_BOTTOM appends at the back whatever the layer; an insertAfter
// that is not a sibling falls back to the front of the layer.
void Reorder(WindowRecord* w, HWND insertAfter)
{
    WindowRecord* parent = w->parent;
    if (!parent) return;
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    const bool topLevel = parent == Desktop();
    if (topLevel && insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (topLevel && insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    auto firstOfLayer = [&] {
        auto at = list.begin();
        if (topLevel && !(w->exStyle & WS_EX_TOPMOST))
            while (at != list.end() && ((*at)->exStyle & WS_EX_TOPMOST)) ++at;
        return at;
    };
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(w);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        list.insert(firstOfLayer(), w);
    } else {
        WindowRecord* after = FindWindowRecord(insertAfter);
        auto it = std::find(list.begin(), list.end(), after);
        list.insert(it == list.end() ? firstOfLayer() : it + 1, w);
    }
}

// WM_SIZE carries the client size, WM_MOVE the client area's top-left in the parent's client
// coordinates. The record is looked up again because the WM_SIZE handler may destroy the window.
void SendSizeAndMove(HWND h, bool sized, bool moved)
{
    WindowRecord* w = FindWindowRecord(h);
    if (!w) return;
    if (sized) {
        RECT client;
        GetClientRect(h, &client);
        SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    if (moved && (w = FindWindowRecord(h))) {
        const RECT insets = FrameInsets(w);
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(w->rect.left + insets.left, w->rect.top + insets.top));
    }
}

}  // namespace

uint64_t GeometryGeneration() { return g_generation.load(); }
void BumpGeometryGeneration() { ++g_generation; }

RECT FrameInsets(const WindowRecord* w)
{
    RECT in{0, 0, 0, 0};
    // WS_CAPTION is both frame bits, so it needs an exact match. A caption adds a 1-pixel border
    // plus kCaptionHeight on top, a lone border or dialog frame 1 pixel a side, and
    // WS_EX_CLIENTEDGE 2 more everywhere: caption plus client edge gives {3, 23, 3, 3}.
    if ((w->style & WS_CAPTION) == WS_CAPTION) in = RECT{1, 1 + kCaptionHeight, 1, 1};
    else if (w->style & (WS_BORDER | WS_DLGFRAME)) in = RECT{1, 1, 1, 1};
    if (w->exStyle & WS_EX_CLIENTEDGE) in = RECT{in.left + 2, in.top + 2, in.right + 2, in.bottom + 2};
    return in;
}

RECT WindowScreenRect(const WindowRecord* w)
{
    RECT r = w->rect;
    // A top-level window's parent is the desktop, which has no parent, so its rect is already in
    // screen coordinates. Otherwise one offset by the parent's client origin is enough, since that
    // origin is itself computed up the chain.
    for (const WindowRecord* p = w->parent; p && p->parent; p = p->parent) {
        const RECT client = ClientScreenRect(p);
        r = RECT{r.left + client.left, r.top + client.top, r.right + client.left, r.bottom + client.top};
        break;  // ClientScreenRect of the parent already includes every ancestor
    }
    return r;
}

RECT ClientScreenRect(const WindowRecord* w)
{
    const RECT outer = WindowScreenRect(w);
    const RECT in = FrameInsets(w);
    RECT r{outer.left + in.left, outer.top + in.top, outer.right - in.right, outer.bottom - in.bottom};
    // Insets larger than the window give an empty client rect rather than an inverted one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool IsShown(const WindowRecord* w)
{
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

RectList VisibleRegion(const WindowRecord* w, bool wholeWindow)
{
    // Starts from the window or client rect clipped to the screen (the whole screen for the
    // desktop), clips it to each ancestor's client area, then cuts out visible windows in front at
    // every level and every visible child. An empty result means nothing of the window can be
    // drawn.
    RectList region;
    if (!IsShown(w)) return region;
    const WindowRecord* desktop = Desktop();
    const RECT screen{0, 0, ScreenWidth(), ScreenHeight()};
    region.push_back(IntersectRects(w == desktop ? screen : (wholeWindow ? WindowScreenRect(w) : ClientScreenRect(w)), screen));
    if (IsRectEmptyValue(region.front())) return {};
    for (const WindowRecord* a = w->parent; a && a != desktop; a = a->parent) IntersectRegion(region, ClientScreenRect(a));
    // Windows in front: siblings before us at every level up to the top.
    for (const WindowRecord* c = w; c->parent; c = c->parent)
        for (const WindowRecord* sibling : c->parent->children) {
            if (sibling == c) break;
            if (sibling->style & WS_VISIBLE) SubtractFromRegion(region, WindowScreenRect(sibling));
        }
    // Children are always clipped out, so a parent never paints over them.
    for (const WindowRecord* child : w->children)
        if (child->style & WS_VISIBLE) SubtractFromRegion(region, WindowScreenRect(child));
    return region;
}

void InvalidateScreenArea(const RECT& screenRect)
{
    if (IsRectEmptyValue(screenRect)) return;
    WindowRecord* desktop = Desktop();
    // The desktop is checked as well as every window CollectWindows adds under it.
    std::vector<WindowRecord*> all{desktop};
    CollectWindows(desktop, all);
    for (WindowRecord* w : all) {
        if (w->destroying || !IsShown(w)) continue;
        RectList region = VisibleRegion(w, true);
        IntersectRegion(region, screenRect);
        if (region.empty()) continue;
        // Only the bounding box of the visible part is recorded, so the update rect can be larger
        // than the pixels exposed.
        const RECT bounds = RegionBounds(region);
        const RECT client = w == desktop ? RECT{0, 0, ScreenWidth(), ScreenHeight()} : ClientScreenRect(w);
        const RECT inside = IntersectRects(bounds, client);
        if (!IsRectEmptyValue(inside)) {
            // Example: frame (9,9)-(111,131) with a caption has client (10,30)-(110,130).
            // Invalidating (0,0)-(50,50) with nothing in front gives bounds (9,9)-(50,50), inside
            // (10,30)-(50,50) and update (0,0)-(40,20). The bounds reach into the frame, so
            // frameDirty is set below.
            w->update = UnionRects(w->update, RECT{inside.left - client.left, inside.top - client.top,
                                                   inside.right - client.left, inside.bottom - client.top});
            w->updateErase = true;
        }
        if (inside.left != bounds.left || inside.top != bounds.top || inside.right != bounds.right || inside.bottom != bounds.bottom)
            w->frameDirty = true;
    }
}

// Gives the region a DC for the window may draw in and the screen point its coordinates start
// from; false for an unknown handle.
bool WindowDrawArea(HWND hwnd, bool wholeWindow, RectList& visible, POINT& origin)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w) return false;
    visible = VisibleRegion(w, wholeWindow);
    const RECT r = wholeWindow ? WindowScreenRect(w) : ClientScreenRect(w);
    origin = POINT{r.left, r.top};
    return true;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w || w == Desktop()) return FALSE;
    // Visibility and screen area from before the change decide below what to repaint, whether
    // state must be forgotten and whether to activate.
    const bool wasShown = IsShown(w);
    const RECT before = WindowScreenRect(w);
    bool moved = false, sized = false, changed = false;

    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        // WM_SHOWWINDOW goes out before the style changes; the record is looked up again since the
        // handler may destroy the window.
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = FindWindowRecord(hwnd))) return FALSE;
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = FindWindowRecord(hwnd))) return FALSE;
    }
    // A move keeps the size; x and y are compared in parent client coordinates, like rect.
    if (!(flags & SWP_NOMOVE) && (x != w->rect.left || y != w->rect.top)) {
        w->rect = RECT{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
        moved = changed = true;
    }
    if (!(flags & SWP_NOSIZE)) {
        width = std::max(0, width);
        height = std::max(0, height);
        if (width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top) {
            w->rect.right = w->rect.left + width;
            w->rect.bottom = w->rect.top + height;
            sized = changed = true;
        }
    }
    if (!(flags & SWP_NOZORDER)) {
        Reorder(w, insertAfter);
        // Any z-order request counts as a change, even if the window ends up where it was.
        changed = true;
    }
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        changed = true;
    }
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        // A hidden window drops its pending update area.
        w->update = RECT{};
        changed = true;
    }
    if (flags & SWP_FRAMECHANGED) {
        w->frameDirty = true;
        changed = true;
    }
    if (changed) {
        BumpGeometryGeneration();
        const bool nowShown = IsShown(w);
        // Repainting both the old and the new area redraws what the window uncovered as well as
        // what it now covers.
        if (wasShown) InvalidateScreenArea(before);
        if (nowShown) InvalidateScreenArea(WindowScreenRect(w));
        // A window that can no longer be seen takes focus, capture and activation out of its
        // subtree.
        if (wasShown && !nowShown) ForgetWindowState(w);
        if (!wasShown && nowShown) {
            w->frameDirty = true;
            if (!(w->style & WS_CHILD) && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE))
                ActivateTopLevel(w, WA_ACTIVE);
        }
    }
    // Sent last, only for what actually changed, whether or not the window is shown.
    SendSizeAndMove(hwnd, sized, moved);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w || w == Desktop()) return FALSE;
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    const UINT keep = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    if (command == SW_HIDE) {
        if (wasVisible) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW | SWP_NOACTIVATE);
        return wasVisible;
    }
    // Every other command, SW_SHOWMAXIMIZED and SW_RESTORE included, shows and activates without
    // changing the size.
    const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_MINIMIZE;
    if (!wasVisible) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
    else if (activate && !(w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOACTIVATE)) ActivateTopLevel(w, WA_ACTIVE);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    return w && IsShown(w);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    // Goes to the front of its layer without activating, so topmost windows stay ahead of it.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w || !rect) return FALSE;
    *rect = WindowScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w || !rect) return FALSE;
    const RECT c = ClientScreenRect(w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w || !point) return FALSE;
    const RECT c = ClientScreenRect(w);
    point->x += c.left;
    point->y += c.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    WindowRecord* w = FindWindowRecord(hwnd);
    if (!w || !point) return FALSE;
    const RECT c = ClientScreenRect(w);
    point->x -= c.left;
    point->y -= c.top;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if (from) ClientToScreen(from, &a);
    // A null window stands for the screen. The return packs dx in the low word and dy in the high
    // word.
    if (to) ClientToScreen(to, &b);
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return int(MAKELPARAM(dx, dy));
}

// Half-open: the right and bottom edges are outside.
static bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

HWND WindowFromPoint(POINT point)
{
    WindowRecord* hit = nullptr;
    const std::vector<WindowRecord*>* level = &Desktop()->children;
    // Goes down one level at a time, taking the first visible window, front to back, whose frame
    // holds the point. It enters the children only when the point is in the client area, so a hit
    // on a frame stays on that window.
    for (bool descended = true; descended;) {
        descended = false;
        for (WindowRecord* w : *level) {
            if (!(w->style & WS_VISIBLE) || !Contains(WindowScreenRect(w), point)) continue;
            // At the top level hit is still null, so a disabled top-level window is returned.
            if (hit && (w->style & WS_DISABLED)) break;  // a disabled child leaves the hit on its parent
            hit = w;
            if (Contains(ClientScreenRect(w), point)) {
                level = &w->children;
                descended = true;
            }
            break;
        }
    }
    return hit ? hit->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint)
{
    WindowRecord* p = FindWindowRecord(parent);
    if (!p) return nullptr;
    POINT screen = clientPoint;
    ClientToScreen(parent, &screen);
    // Only direct children are tested, front first, disabled ones included. A point inside none of
    // them but inside the client area gives the parent; anything else gives null.
    for (WindowRecord* c : p->children)
        if ((c->style & WS_VISIBLE) && Contains(WindowScreenRect(c), screen)) return c->handle;
    return Contains(ClientScreenRect(p), screen) ? parent : nullptr;
}

int GetSystemMetrics(int index)
{
    // Fixed sizes except the screen's; any other index gives 0.
    switch (index) {
    case SM_CXSCREEN: return ScreenWidth();
    case SM_CYSCREEN: return ScreenHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 13;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 8;
    default: return 0;
    }
}

// Window classes, the table of live windows, creation and destruction, per-window data and the
// default window procedure.
#include "platform/window/window_internal.h"

#include "platform/display/screen.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// Keys are lower-cased names, so lookups ignore ASCII case.
std::map<std::u16string, std::shared_ptr<WindowClass>> g_classes;  // by lower-case name
// Atoms are handed out in sequence from 0xC000 and are not reused when a class is unregistered.
ATOM g_nextAtom = 0xC000;
// Owns every record, desktop included, keyed by handle value; a handle missing here is stale.
std::unordered_map<uintptr_t, std::unique_ptr<WindowRecord>> g_windows;
// Handles advance by 4, so the first is 0x10004, and values are not reused while the counter
// grows.
uintptr_t g_nextHandle = 0x10000;
WindowRecord* g_desktop = nullptr;

// Folds only A–Z; every other character, accented letters included, is left as is.
std::u16string Lower(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return out;
}

// Pointer values below 0x10000 are treated as integer atoms rather than strings.
bool IsAtomName(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// An atom is found by scanning every class; a name is found through the lower-cased key.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name)
{
    if (!name) return nullptr;
    if (IsAtomName(name)) {
        const ATOM atom = ATOM(reinterpret_cast<uintptr_t>(name));
        for (auto& [key, cls] : g_classes)
            if (cls->atom == atom) return cls;
        return nullptr;
    }
    auto it = g_classes.find(Lower(name));
    return it == g_classes.end() ? nullptr : it->second;
}

HWND NewHandle() { return reinterpret_cast<HWND>(g_nextHandle += 4); }

// Top-level windows go to the front of their layer: the always-on-top windows stay above.
void InsertAtFront(WindowRecord* parent, WindowRecord* w)
{
    // Child windows go at the very front. A top-level window without WS_EX_TOPMOST skips the
    // leading run of topmost windows, so inserting B into [T1, T2, A], where T1 and T2 are
    // topmost, gives [T1, T2, B, A].
    auto& list = parent->children;
    auto at = list.begin();
    if (parent == g_desktop && !(w->exStyle & WS_EX_TOPMOST))
        while (at != list.end() && ((*at)->exStyle & WS_EX_TOPMOST)) ++at;
    list.insert(at, w);
}

// Removes the window from its parent's list but leaves `parent` set; callers assign the new one.
void Unlink(WindowRecord* w)
{
    if (!w->parent) return;
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Timers, hot keys and the caret are dropped first. Then, under the lock, the window is unlinked
// and owned windows lose their owner pointer. Erasing the map entry deletes the record, so `w`
// must not be used afterwards.
void FreeWindow(WindowRecord* w)
{
    const HWND h = w->handle;
    RemoveWindowMessages(h);
    ForgetHotKeys(h);
    ForgetCaret(h);
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    Unlink(w);
    for (auto& [key, other] : g_windows)
        if (other->owner == w) other->owner = nullptr;
    g_windows.erase(reinterpret_cast<uintptr_t>(h));
}

void DestroyTree(WindowRecord* w);

// Handles are gathered under the lock and destroyed afterwards, because DestroyWindow sends
// messages and changes g_windows while the loop would still be iterating it. Windows already being
// destroyed are skipped.
void DestroyOwned(WindowRecord* owner)
{
    std::vector<HWND> owned;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
        for (auto& [key, other] : g_windows)
            if (other->owner == owner && !other->destroying) owned.push_back(other->handle);
    }
    for (HWND h : owned) DestroyWindow(h);
}

// Order: owned windows, then WM_DESTROY to this window, owned windows again, then children depth
// first, each after its parent's WM_DESTROY, then WM_NCDESTROY, and the record is freed last. The
// handle is looked up again because any handler may already have freed it.
void DestroyTree(WindowRecord* w)
{
    const HWND h = w->handle;
    w->destroying = true;
    DestroyOwned(w);
    SendMessage(h, WM_DESTROY, 0, 0);
    // Windows made while it went (a menu bar switched during the owner's shutdown) go with it.
    DestroyOwned(w);
    std::vector<HWND> children;
    if (WindowRecord* again = FindWindowRecord(h))
        for (WindowRecord* c : again->children) children.push_back(c->handle);
    for (HWND child : children)
        if (WindowRecord* c = FindWindowRecord(child); c && !c->destroying) DestroyTree(c);
    SendMessage(h, WM_NCDESTROY, 0, 0);
    if (WindowRecord* again = FindWindowRecord(h)) FreeWindow(again);
}

WindowRecord* Checked(HWND hwnd) { return FindWindowRecord(hwnd); }

// Edits and list boxes get the window colour, buttons and scroll bars the button face colour, and
// everything else COLOR_STATIC.
HBRUSH CtlColorBrush(UINT message)
{
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return GetSysColorBrush(COLOR_WINDOW);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: return GetSysColorBrush(COLOR_BTNFACE);
    default: return GetSysColorBrush(COLOR_STATIC);
    }
}

}  // namespace

// The lock is recursive because holders call functions that take it again, such as QueueOfWindow
// calling FindWindowRecord, or CreateWindowEx calling Desktop.
std::recursive_mutex& WindowTableLock()
{
    // Never destroyed: other programs' requests may still look windows up while this one exits.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

// Created on first use with the whole screen as both rectangle and update, so the first paint pass
// fills it. IsWindow does not count it.
WindowRecord* Desktop()
{
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    if (!g_desktop) {
        auto w = std::make_unique<WindowRecord>();
        w->handle = NewHandle();
        w->style = WS_VISIBLE;
        w->rect = RECT{0, 0, ScreenWidth(), ScreenHeight()};
        w->update = w->rect;
        g_desktop = w.get();
        g_windows[reinterpret_cast<uintptr_t>(w->handle)] = std::move(w);
    }
    return g_desktop;
}

// The lock is released on return, so the pointer stays usable only while the window's own thread
// has not destroyed it.
WindowRecord* FindWindowRecord(HWND hwnd)
{
    if (!hwnd) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == g_windows.end() ? nullptr : it->second.get();
}

// Lookup and copy happen under one lock, so the caller keeps the queue alive even if the window is
// freed right after.
std::shared_ptr<MessageQueue> QueueOfWindow(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    WindowRecord* w = FindWindowRecord(hwnd);
    return w ? w->queue : nullptr;
}

// A window counts as its own descendant: IsDescendant(a, a) is true.
bool IsDescendant(const WindowRecord* ancestor, const WindowRecord* w)
{
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// `root` itself is not added; each child is followed by its whole subtree.
void CollectWindows(WindowRecord* root, std::vector<WindowRecord*>& out)
{
    for (WindowRecord* c : root->children) {
        out.push_back(c);
        CollectWindows(c, out);
    }
}

ATOM RegisterClass(const WNDCLASS* wc)
{
    // Rejects a missing name, an atom in place of a name, a missing procedure, and an empty or
    // already-registered name. Duplicates are detected without regard to ASCII case.
    if (!wc || !wc->lpszClassName || IsAtomName(wc->lpszClassName) || !wc->lpfnWndProc) return 0;
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    const std::u16string key = Lower(wc->lpszClassName);
    if (key.empty() || g_classes.count(key)) return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->atom = g_nextAtom++;
    cls->wc = *wc;
    // The stored structure points at the class's own copy of the name, so the caller's string may
    // go away.
    cls->wc.lpszClassName = cls->name.c_str();
    // Extra bytes are clamped, so -8 becomes 0 and 10000 becomes 4096.
    cls->wc.cbWndExtra = std::clamp(wc->cbWndExtra, 0, 4096);
    g_classes[key] = cls;
    return cls->atom;
}

// Refused while any record still holds the class, including windows in the middle of destruction.
// The instance argument is ignored.
BOOL UnregisterClass(LPCWSTR className, HINSTANCE)
{
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    auto cls = FindClass(className);
    if (!cls) return FALSE;
    for (auto& [key, w] : g_windows)
        if (w->cls == cls) return FALSE;  // still in use, as the system refuses it
    g_classes.erase(Lower(cls->name));
    return TRUE;
}

// Copies the stored structure; its class-name pointer refers to the stored name. The instance
// argument is ignored.
BOOL GetClassInfo(HINSTANCE, LPCWSTR className, WNDCLASS* wc)
{
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    auto cls = FindClass(className);
    if (!cls || !wc) return FALSE;
    *wc = cls->wc;
    return TRUE;
}

// Truncates to bufferChars-1 characters and always terminates: a buffer of 5 receives "Butt" from
// "Button" and 4 is returned.
int GetClassName(HWND hwnd, LPWSTR buffer, int bufferChars)
{
    WindowRecord* w = Checked(hwnd);
    if (!w || !w->cls || !buffer || bufferChars <= 0) return 0;
    const size_t n = std::min(w->cls->name.size(), size_t(bufferChars - 1));
    std::copy_n(w->cls->name.begin(), n, buffer);
    buffer[n] = 0;
    return int(n);
}

// A child needs a real parent other than the desktop. Any other window goes under the desktop, and
// the `parent` argument becomes its owner. The record is in the table before WM_NCCREATE, so
// handlers can already use the handle.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param)
{
    std::shared_ptr<WindowClass> cls;
    WindowRecord* parentRecord = nullptr;
    WindowRecord* owner = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
        cls = FindClass(className);
        if (!cls) return nullptr;
        if (style & WS_CHILD) {
            parentRecord = FindWindowRecord(parent);
            if (!parentRecord || parentRecord == g_desktop) return nullptr;
        } else {
            parentRecord = Desktop();
            owner = FindWindowRecord(parent);
            if (owner == g_desktop) owner = nullptr;
        }
    }
    // Default placement: the origin, and the rest of the parent's area.
    const RECT area = parentRecord == Desktop() ? RECT{0, 0, ScreenWidth(), ScreenHeight()} : ClientScreenRect(parentRecord);
    // A default x also resets y to 0. A default width fills the rest of the area: an 800-pixel
    // screen with x = 100 gives 700. A negative height is treated like a default one, and a
    // negative width becomes 0.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = std::max(0, int(area.right - area.left) - x);
    if (height == CW_USEDEFAULT || height < 0) height = std::max(0, int(area.bottom - area.top) - y);
    width = std::max(0, width);

    auto record = std::make_unique<WindowRecord>();
    WindowRecord* w = record.get();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // Creation messages run while the window is hidden; a requested WS_VISIBLE is applied by
    // ShowWindow at the end.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    // The menu-or-id argument is stored as the control id only for child windows.
    w->childId = (style & WS_CHILD) ? reinterpret_cast<UINT_PTR>(menuOrId) : 0;
    w->parent = parentRecord;
    w->owner = owner;
    w->rect = RECT{x, y, x + width, y + height};
    w->extra.assign(size_t(cls->wc.cbWndExtra), 0);
    // The window belongs to the creating thread's queue, and its messages are delivered there.
    w->queue = CurrentQueueShared();
    {
        std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
        w->handle = NewHandle();
        InsertAtFront(parentRecord, w);
        g_windows[reinterpret_cast<uintptr_t>(w->handle)] = std::move(record);
    }
    const HWND h = w->handle;

    // Fields follow CREATESTRUCT's order: creation parameter, instance, menu, parent, cy, cx, y,
    // x, style, name, class, exStyle. `parent` is passed exactly as given.
    CREATESTRUCT cs{param, instance, menuOrId, parent, height, width, y, x, LONG(style), windowName, cls->wc.lpszClassName, exStyle};
    // WM_NCCREATE returning zero, or WM_CREATE returning -1, destroys the half-made window, which
    // still gets WM_DESTROY, and returns null.
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        return nullptr;
    }
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // Any handler may have destroyed the window, so each later step checks first.
    if (!IsWindow(h)) return nullptr;
    RECT client;
    GetClientRect(h, &client);
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (WindowRecord* again = FindWindowRecord(h)) {
        const RECT insets = FrameInsets(again);
        // WM_MOVE carries the client origin in parent coordinates: a rect starting at x = 10 with
        // a 1-pixel left inset reports 11.
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(again->rect.left + insets.left, again->rect.top + insets.top));
    }
    if ((style & WS_VISIBLE) && IsWindow(h)) ShowWindow(h, SW_SHOW);
    if (!(style & WS_CHILD) && IsWindow(h)) PublishTopLevelClass(cls->name);
    return IsWindow(h) ? h : nullptr;
}

// Refuses the desktop and a second destruction of the same window. The window is hidden and the
// screen area it covered invalidated first, so whatever was underneath repaints. Focus, activation
// and capture are cleared before the tree is torn down.
BOOL DestroyWindow(HWND hwnd)
{
    WindowRecord* w = Checked(hwnd);
    if (!w || w == Desktop() || w->destroying) return FALSE;
    const bool wasShown = IsShown(w);
    const RECT area = WindowScreenRect(w);
    w->destroying = true;
    w->style &= ~WS_VISIBLE;
    BumpGeometryGeneration();
    if (wasShown) InvalidateScreenArea(area);
    ForgetWindowState(w);
    DestroyTree(w);
    return TRUE;
}

// Handles of other programs are checked with their owner. The desktop has a record but is not
// reported as a window.
BOOL IsWindow(HWND hwnd)
{
    if (IsRemoteHandle(hwnd)) return IsRemoteWindowAlive(hwnd);
    WindowRecord* w = Checked(hwnd);
    return w && w != g_desktop;
}

// Walks up only through WS_CHILD windows, so a window reached through a top-level link is not a
// child. A window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd)
{
    WindowRecord* p = Checked(parent);
    WindowRecord* w = Checked(hwnd);
    if (!p || !w || p == w) return FALSE;
    for (WindowRecord* a = w; a && (a->style & WS_CHILD); a = a->parent)
        if (a->parent == p) return TRUE;
    return FALSE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Reads the current procedure on every call, so a procedure replaced through SetWindowLongPtr
// takes effect from the next message.
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* w = Checked(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* w = Checked(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A name given as an atom-sized value is ignored rather than read as a string.
        if (cs && cs->lpszName && !IsAtomName(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        // The caption is redrawn immediately so the title changes without waiting for WM_NCPAINT.
        if ((w->style & WS_CAPTION) == WS_CAPTION) DrawNonClient(w);
        return TRUE;
    case WM_GETTEXT: {
        // wParam is the buffer size including the terminator; the count returned excludes it.
        if (wParam == 0 || !lParam) return 0;
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        const size_t n = std::min(w->text.size(), size_t(wParam - 1));
        std::copy_n(w->text.begin(), n, buffer);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ERASEBKGND: {
        // Without a class brush it returns 0, which BeginPaint reports as fErase TRUE.
        HBRUSH brush = w->cls ? w->cls->wc.hbrBackground : nullptr;
        if (!brush) return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Clearing the update here matters: without BeginPaint the window would stay invalid and
        // be returned by NextWindowToPaint again and again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT: DrawNonClient(w); return 0;
    case WM_SYSTIMER:
        // Only the caret's blink timer is handled; other system timers are ignored.
        if (wParam == kCaretBlinkTimer) BlinkCaret(hwnd);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
        // Returns the icon that was replaced; any wParam other than ICON_BIG selects the small
        // slot.
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        return reinterpret_cast<LRESULT>(std::exchange(slot, reinterpret_cast<HICON>(lParam)));
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(message == WM_CTLCOLORSTATIC ? COLOR_STATICTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORDLG ? COLOR_STATIC : COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(CtlColorBrush(message));
    }
    default: return 0;
    }
}

// Negative indexes name fixed fields; GWL_HWNDPARENT returns the owner. Other indexes are byte
// offsets into the extra bytes and must fit a whole LONG_PTR: with 16 extra bytes and 8-byte
// values, offset 8 works and offset 12 returns 0. memcpy allows offsets that are not aligned.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    WindowRecord* w = Checked(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
    case GWL_ID: return LONG_PTR(w->childId);
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWL_USERDATA: return w->userData;
    default:
        if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
        LONG_PTR value;
        std::memcpy(&value, w->extra.data() + index, sizeof value);
        return value;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    WindowRecord* w = Checked(hwnd);
    if (!w) return 0;
    // The old value is read through the getter first, so every branch returns what was there
    // before.
    const LONG_PTR previous = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_ID: w->childId = UINT_PTR(value); break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The visible bit changes only through ShowWindow, so the screen stays consistent.
        DWORD& slot = index == GWL_STYLE ? w->style : w->exStyle;
        // If the window is visible and `value` lacks WS_VISIBLE, the bit is kept; if `value` sets
        // it on a hidden window, it is dropped. WM_STYLECHANGED carries lParam 0, so handlers must
        // read the style again.
        const DWORD keep = index == GWL_STYLE ? (slot & WS_VISIBLE) : 0;
        slot = (DWORD(value) & (index == GWL_STYLE ? ~WS_VISIBLE : ~0u)) | keep;
        SendMessage(hwnd, WM_STYLECHANGED, WPARAM(index), 0);
        break;
    }
    default:
        if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        break;
    }
    return previous;
}

// Non-negative indexes read a 4-byte LONG, so the bound is smaller than in the pointer-sized
// version: with 4 extra bytes, offset 0 works here but not there. Negative indexes go through
// GetWindowLongPtr and are truncated.
LONG GetWindowLong(HWND hwnd, int index)
{
    WindowRecord* w = Checked(hwnd);
    if (w && index >= 0) {
        if (size_t(index) + sizeof(LONG) > w->extra.size()) return 0;
        LONG value;
        std::memcpy(&value, w->extra.data() + index, sizeof value);
        return value;
    }
    return LONG(GetWindowLongPtr(hwnd, index));
}

// Same bounds as GetWindowLong; negative indexes are forwarded to SetWindowLongPtr.
LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    WindowRecord* w = Checked(hwnd);
    if (w && index >= 0) {
        if (size_t(index) + sizeof(LONG) > w->extra.size()) return 0;
        LONG previous;
        std::memcpy(&previous, w->extra.data() + index, sizeof previous);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return previous;
    }
    return LONG(SetWindowLongPtr(hwnd, index, LONG_PTR(value)));
}

// A child reports its parent, and a top-level window reports its owner, never the desktop.
HWND GetParent(HWND hwnd)
{
    WindowRecord* w = Checked(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
    return w->owner ? w->owner->handle : nullptr;
}

// A null new parent means the desktop. Moving a window into itself or its own subtree is refused.
// The style and rectangle are kept, so the old coordinates are now read in the new parent's client
// space. Both the old and the new screen areas are repainted.
HWND SetParent(HWND child, HWND newParent)
{
    WindowRecord* w = Checked(child);
    WindowRecord* p = newParent ? Checked(newParent) : Desktop();
    if (!w || !p || IsDescendant(w, p)) return nullptr;
    const HWND previous = w->parent ? w->parent->handle : nullptr;
    const bool shown = IsShown(w);
    const RECT before = WindowScreenRect(w);
    {
        std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
        Unlink(w);
        w->parent = p;
        InsertAtFront(p, w);
    }
    BumpGeometryGeneration();
    if (shown) InvalidateScreenArea(before);
    if (IsShown(w)) InvalidateScreenArea(WindowScreenRect(w));
    // A previous parent that was the desktop is reported as null.
    return previous == Desktop()->handle ? nullptr : previous;
}

// Sibling relations follow the parent's front-first list, so GW_HWNDFIRST is the frontmost. The
// desktop has no parent, so it has no siblings.
HWND GetWindow(HWND hwnd, UINT relation)
{
    WindowRecord* w = Checked(hwnd);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
    if (relation == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
    if (!w->parent) return nullptr;
    const auto& list = w->parent->children;
    const auto it = std::find(list.begin(), list.end(), w);
    switch (relation) {
    case GW_HWNDFIRST: return list.front()->handle;
    case GW_HWNDLAST: return list.back()->handle;
    case GW_HWNDNEXT: return (it + 1) != list.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it != list.begin() ? (*(it - 1))->handle : nullptr;
    default: return nullptr;
    }
}

// Searches direct children only and returns the frontmost match; ids are compared after conversion
// to int.
HWND GetDlgItem(HWND dialog, int id)
{
    WindowRecord* w = Checked(dialog);
    if (!w) return nullptr;
    for (WindowRecord* c : w->children)
        if (int(c->childId) == id) return c->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    WindowRecord* w = Checked(hwnd);
    return w ? int(w->childId) : 0;
}

HWND GetDesktopWindow() { return Desktop()->handle; }

// Handles of every descendant are copied first. Windows destroyed during the walk are skipped, and
// the walk stops as soon as `visit` returns FALSE.
void EnumChildWindows(HWND parent, const std::function<BOOL(HWND)>& visit)
{
    WindowRecord* w = Checked(parent);
    if (!w) return;
    std::vector<WindowRecord*> all;
    CollectWindows(w, all);
    std::vector<HWND> handles;
    for (WindowRecord* c : all) handles.push_back(c->handle);
    for (HWND h : handles)
        if (IsWindow(h) && !visit(h)) return;
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd)) return FALSE;
    // Going through WM_SETTEXT lets a replaced window procedure see the change; a null text
    // becomes an empty string.
    return BOOL(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

int GetWindowText(HWND hwnd, LPWSTR buffer, int bufferChars)
{
    if (!IsWindow(hwnd) || !buffer || bufferChars <= 0) return 0;
    // Goes through WM_GETTEXT, so a replaced window procedure can supply the text.
    return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(bufferChars), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return IsWindow(hwnd) ? int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

#include "platform/window/input_events.h"
#include "platform/window/window_internal.h"

#include "platform/display/screen.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

struct HotKey {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT vk;
};

std::mutex g_hotKeyLock;
std::vector<HotKey> g_hotKeys;
bool g_keyDown[256] = {};
bool g_penDown = false;
bool g_penIgnored = false;  // the pen went down on a disabled window: its move and up go nowhere
POINT g_lastPen{-1, -1};
HWND g_lastDownWindow = nullptr;
DWORD g_lastDownTime = 0;
POINT g_lastDownPoint{0, 0};
bool g_lastWasDoubleTap = false;
int g_swallowKeyUp = -1;

bool EffectivelyDisabled(WindowRecord* w)
{
    for (; w && w != Desktop(); w = w->parent)
        if (w->style & WS_DISABLED) return true;
    return false;
}

UINT CurrentModifiers()
{
    UINT m = 0;
    if (g_keyDown[VK_MENU]) m |= MOD_ALT;
    if (g_keyDown[VK_CONTROL]) m |= MOD_CONTROL;
    if (g_keyDown[VK_SHIFT]) m |= MOD_SHIFT;
    return m;
}

WPARAM KeyFlags()
{
    WPARAM flags = g_penDown ? MK_LBUTTON : 0;
    if (g_keyDown[VK_SHIFT]) flags |= MK_SHIFT;
    if (g_keyDown[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

void PostPen(HWND target, UINT message, POINT screen, WPARAM flags)
{
    POINT client = screen;
    ScreenToClient(target, &client);
    PostInput(MSG{target, message, flags, MAKELPARAM(client.x, client.y), MessageClockMs(), screen});
}

HWND KeyTarget()
{
    if (HWND focus = GetFocus()) return focus;
    return GetActiveWindow();
}

}  // namespace

void InjectPen(PenAction action, int x, int y)
{
    const POINT pt{std::clamp(x, 0, ScreenWidth() - 1), std::clamp(y, 0, ScreenHeight() - 1)};
    if (action == PenAction::Down) {
        g_penDown = true;
        g_lastPen = pt;
        HWND target = GetCapture();
        if (!target) target = WindowFromPoint(pt);
        WindowRecord* w = FindWindowRecord(target);
        g_penIgnored = !w || EffectivelyDisabled(w);
        if (g_penIgnored) return;
        WindowRecord* top = TopLevelOf(w);
        if (top && top->handle != GetActiveWindow() && !(top->exStyle & WS_EX_NOACTIVATE)) ActivateTopLevel(top, WA_CLICKACTIVE);
        if (!IsWindow(target)) return;
        const DWORD now = MessageClockMs();
        const bool doubleTap = !g_lastWasDoubleTap && target == g_lastDownWindow && now - g_lastDownTime <= kDoubleTapMs &&
                               std::abs(pt.x - g_lastDownPoint.x) <= kDoubleTapDistance &&
                               std::abs(pt.y - g_lastDownPoint.y) <= kDoubleTapDistance;
        g_lastWasDoubleTap = doubleTap;
        g_lastDownWindow = target;
        g_lastDownTime = now;
        g_lastDownPoint = pt;
        PostPen(target, doubleTap ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, pt, KeyFlags());
        return;
    }
    if (!g_penDown) return;
    if (action == PenAction::Move) {
        if (pt.x == g_lastPen.x && pt.y == g_lastPen.y) return;  // no moves without movement
        g_lastPen = pt;
        if (g_penIgnored && !GetCapture()) return;
        HWND target = GetCapture();
        if (!target) target = WindowFromPoint(pt);
        if (target && !EffectivelyDisabled(FindWindowRecord(target))) PostPen(target, WM_MOUSEMOVE, pt, KeyFlags());
        return;
    }
    g_penDown = false;
    g_lastPen = pt;
    HWND target = GetCapture();
    if (!target) {
        if (g_penIgnored) return;
        target = WindowFromPoint(pt);
    }
    if (target && !EffectivelyDisabled(FindWindowRecord(target))) PostPen(target, WM_LBUTTONUP, pt, KeyFlags());
}

void InjectKey(int vk, bool down, bool repeat)
{
    if (vk <= 0 || vk > 255) return;
    const bool wasDown = g_keyDown[vk];
    g_keyDown[vk] = down;
    if (down) {
        std::lock_guard<std::mutex> lock(g_hotKeyLock);
        const UINT modifiers = CurrentModifiers();
        for (const HotKey& k : g_hotKeys) {
            if (k.vk != UINT(vk) || k.modifiers != modifiers) continue;
            g_swallowKeyUp = vk;
            if (!repeat) PostMessage(k.hwnd, WM_HOTKEY, WPARAM(k.id), MAKELPARAM(int(modifiers), vk));
            return;
        }
    } else if (g_swallowKeyUp == vk) {
        g_swallowKeyUp = -1;
        return;
    }
    const HWND target = KeyTarget();
    if (!target) return;
    LPARAM flags = 1;
    if (down && (repeat || wasDown)) flags |= LPARAM(1) << 30;
    if (!down) flags |= LPARAM(0xC0000000u);
    PostInput(MSG{target, UINT(down ? WM_KEYDOWN : WM_KEYUP), WPARAM(vk), flags, MessageClockMs(), g_lastPen});
}

void InjectChar(char16_t c)
{
    const HWND target = KeyTarget();
    if (target) PostInput(MSG{target, WM_CHAR, WPARAM(c), 1, MessageClockMs(), g_lastPen});
}

void ForgetHotKeys(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(g_hotKeyLock);
    g_hotKeys.erase(std::remove_if(g_hotKeys.begin(), g_hotKeys.end(), [&](const HotKey& k) { return k.hwnd == hwnd; }),
                    g_hotKeys.end());
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk)
{
    if (!IsWindow(hwnd) || vk == 0 || vk > 255) return FALSE;
    std::lock_guard<std::mutex> lock(g_hotKeyLock);
    for (const HotKey& k : g_hotKeys)
        if ((k.vk == vk && k.modifiers == modifiers) || (k.hwnd == hwnd && k.id == id)) return FALSE;
    g_hotKeys.push_back(HotKey{hwnd, id, modifiers, vk});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id)
{
    std::lock_guard<std::mutex> lock(g_hotKeyLock);
    auto it = std::find_if(g_hotKeys.begin(), g_hotKeys.end(), [&](const HotKey& k) { return k.hwnd == hwnd && k.id == id; });
    if (it == g_hotKeys.end()) return FALSE;
    g_hotKeys.erase(it);
    return TRUE;
}

int16_t GetKeyState(int vk)
{
    if (vk == VK_LBUTTON) return g_penDown ? int16_t(0x8000) : 0;
    if (vk <= 0 || vk > 255) return 0;
    return g_keyDown[vk] ? int16_t(0x8000) : 0;
}

int16_t GetAsyncKeyState(int vk) { return GetKeyState(vk); }

UINT GetDoubleClickTime() { return kDoubleTapMs; }

namespace {
HCURSOR g_cursor = nullptr;
}

HCURSOR LoadCursor(HINSTANCE, LPCWSTR name)
{
    // System cursors only: their handles are their ids.
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    return id > 0 && id < 0x10000 ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) { return std::exchange(g_cursor, cursor); }
HCURSOR GetCursor() { return g_cursor; }

#include "platform/gapi/gapi.h"

#include "platform/display/screen.h"
#include "platform/window/window.h"

namespace {

struct DisplayAccess {
    HWND holder = nullptr;
    bool suspended = false;
    bool drawing = false;
};

// Only the user-interface thread draws frames.
DisplayAccess& Access()
{
    static DisplayAccess access;
    return access;
}

}  // namespace

int GXOpenDisplay(HWND window, DWORD)
{
    DisplayAccess& a = Access();
    if (!window || !IsWindow(window) || !ScreenPixels() || (a.holder && a.holder != window)) return 0;
    a.holder = window;
    a.suspended = false;
    return 1;
}

int GXCloseDisplay()
{
    DisplayAccess& a = Access();
    if (!a.holder) return 0;
    if (a.drawing) GXEndDraw();
    a = DisplayAccess{};
    return 1;
}

void* GXBeginDraw()
{
    DisplayAccess& a = Access();
    if (!a.holder || a.suspended || !IsWindow(a.holder)) return nullptr;
    a.drawing = true;
    return ScreenPixels();
}

int GXEndDraw()
{
    DisplayAccess& a = Access();
    if (!a.drawing) return 0;
    a.drawing = false;
    // Frames land inside the holder's window; only that part of the screen changed.
    RECT area{};
    if (GetWindowRect(a.holder, &area)) MarkScreenDirty(area);
    return 1;
}

GXDisplayProperties GXGetDisplayProperties()
{
    GXDisplayProperties p{};
    p.cxWidth = DWORD(ScreenWidth());
    p.cyHeight = DWORD(ScreenHeight());
    p.cbxPitch = 2;
    p.cbyPitch = long(ScreenStride()) * 2;
    p.cBPP = 16;
    p.ffFormat = kfDirect | kfDirect565;
    return p;
}

int GXSuspend()
{
    Access().suspended = true;
    return 1;
}

int GXResume()
{
    Access().suspended = false;
    return 1;
}

bool GXIsDisplayOpen() { return Access().holder != nullptr; }

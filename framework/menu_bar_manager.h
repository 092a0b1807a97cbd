// Keeps a frame's menu bar: creates it from a menu-bar resource (replacing the previous one) and
// fits the frame's client window into the area above it.
#pragma once

#include "platform/window/window.h"

class MenuBarManager {
public:
    // The new menu bar, or null when the shell could not make it.
    HWND CreateMenuBar(UINT menuId, HWND parent, HINSTANCE instance);
    void DestroyMenuBar();
    // Fits `client` (null: the one remembered earlier) between the frame's top and the menu bar,
    // or the input panel while it is up.
    void FitClientWindow(HWND client);

    HWND GetMenuBar() const { return menuBar_; }
    HWND GetClient() const { return client_; }
    UINT GetMenuId() const { return menuId_; }

private:
    HWND client_ = nullptr;
    HWND secondBar_ = nullptr;  // never used by this program
    BOOL secondBarShared_ = FALSE;
    UINT menuId_ = 0;
    HWND menuBar_ = nullptr;  // also the tool bar that button messages go to
    HWND parent_ = nullptr;
};

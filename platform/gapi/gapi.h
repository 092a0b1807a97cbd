// Direct access to display memory for video frames: the player opens the display for its
// window, asks for the memory between GXBeginDraw and GXEndDraw and writes 5-6-5 pixels itself
// through the pitches the display reports.
//
// The stand-in hands out the logical screen itself, so what is written there is composed with
// the window system and seen by screenshots. One window holds the display at a time. While the
// display is suspended (its window lost the focus to another one) GXBeginDraw gives no memory,
// so a frame never draws over a menu or a dialog.
#pragma once

#include "platform/win_types.h"

struct GXDisplayProperties {
    DWORD cxWidth;
    DWORD cyHeight;
    long cbxPitch;  // bytes from one pixel to the next on the same line
    long cbyPitch;  // bytes from one line to the next
    long cBPP;
    DWORD ffFormat;
};

// ffFormat bits.
constexpr DWORD kfLandscape = 0x8;
constexpr DWORD kfPalette = 0x10;
constexpr DWORD kfDirect = 0x20;
constexpr DWORD kfDirect555 = 0x40;
constexpr DWORD kfDirect565 = 0x80;

constexpr DWORD GX_FULLSCREEN = 0x01;

// 1 on success; 0 when another window holds the display or there is no screen.
int GXOpenDisplay(HWND window, DWORD flags);
int GXCloseDisplay();
// The first pixel of display memory, or null while the display is not open or is suspended.
void* GXBeginDraw();
// Shows what was written since GXBeginDraw.
int GXEndDraw();
GXDisplayProperties GXGetDisplayProperties();
int GXSuspend();
int GXResume();
// True while a window holds the display.
bool GXIsDisplayOpen();

// Hosting an outside control in a window: the "AtlAxWin" window class creates the control
// named by its window text (a class identifier) when it is created and releases it when it is
// destroyed. The controls hosted here have no window of their own: the host draws the picture
// the control offers, scaled to its client area, and runs the control's clock.
#pragma once

#include "platform/com/com.h"

// Registers the "AtlAxWin" class; true when it is (or already was) registered.
BOOL AtlAxWinInit();
// The control a host window holds (with a reference for the caller).
HRESULT AtlAxGetControl(HWND host, IUnknown** control);

// What the host offers its control.
struct IHostSite : IUnknown {
    // The picture changed: the host repaints.
    virtual HRESULT Invalidate() = 0;
    // Asks for a Tick every `periodMs` milliseconds; 0 stops the ticks.
    virtual HRESULT SetTicker(UINT periodMs) = 0;
};

// What a control without a window of its own offers its host.
inline constexpr IID IID_IHostedView = {0x6C0E5A31, 0x52B7, 0x4D8E, {0x9F, 0x21, 0x3A, 0x44, 0x1B, 0x7D, 0x08, 0xC2}};
struct IHostedView : IUnknown {
    // The host's site, or null when the host goes away.
    virtual HRESULT SetSite(IHostSite* site) = 0;
    virtual HRESULT Tick() = 0;
    // The picture to show: width x height RGB 5-6-5 words, top row first, valid until the next
    // call of the control; S_FALSE (and nothing) while there is none.
    virtual HRESULT GetPicture(const uint16_t** pixels, int32_t* width, int32_t* height) = 0;
};

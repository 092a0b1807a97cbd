// The input panel (SIP): an on-screen keyboard that slides up above the menu bar. Programs read
// and set its state through a 48-byte record and state per window whether they want it up.
#pragma once

#include "platform/win_types.h"

// Kept at 48 bytes with 32-bit fields, as programs store and compare the record's size.
struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;  // the screen area not covered by the task bar or the panel
    RECT rcSipRect;         // where the panel is (or would be) shown
    DWORD dwImDataSize;
    DWORD dwImDataReserved;
};
static_assert(sizeof(SIPINFO) == 48);

constexpr DWORD SIPF_OFF = 0x0;
constexpr DWORD SIPF_ON = 0x1;
constexpr DWORD SIPF_DOCKED = 0x2;

// SHSipPreference requests.
enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG };

// The panel's height; it sits directly above the menu bar.
constexpr int kInputPanelHeight = 80;

// Fills `info` (its cbSize must be set); false for a wrong size.
BOOL SipGetInfo(SIPINFO* info);
// Shows or hides the panel as `info->fdwFlags` says.
BOOL SipSetInfo(SIPINFO* info);
BOOL SipShowIM(DWORD flags);  // SIPF_ON or SIPF_OFF
// A window's wish for the panel: raised when an editable field gets the focus, lowered when it
// loses it.
BOOL SHSipPreference(HWND hwnd, SIPSTATE state);

// The screen area programs may use: below the task bar (when shown) and, while the panel is
// up, above it; with the panel down it reaches the bottom of the screen (the menu bar overlays
// the bottom 26 pixels of it).
RECT VisibleDesktopRect();

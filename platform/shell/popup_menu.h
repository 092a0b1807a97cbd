// Pop-up menus shown at any point of the screen, as the menu bar's text buttons and context
// menus use them. The owner gets WM_INITMENUPOPUP for every menu before it shows (sub-menus
// when they open) and WM_COMMAND with the chosen item's id. Tracking runs its own message loop;
// a tap outside the menus or Escape closes them without a choice.
#pragma once

#include "platform/shell/menu.h"
#include "platform/window/window.h"

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// (x, y) in screen pixels. With TPM_RETURNCMD returns the chosen id (0: none) and sends no
// WM_COMMAND; otherwise posts WM_COMMAND to `owner` and returns whether an item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void* params);

// The window of the innermost open pop-up menu, or null when no menu is open.
HWND GetOpenPopupMenu();
// Closes any open pop-up menu without a choice.
void EndMenu();

// Heights of the rows of a pop-up menu.
constexpr int kMenuItemHeight = 18;
constexpr int kMenuSeparatorHeight = 7;

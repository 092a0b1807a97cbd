// Private messages between the image list's windows and the main frame. Only messages cross
// from the loader thread to the user-interface thread.
#pragma once

#include "platform/win_types.h"

// To the strip: repaint the cell of entry lParam if it is on screen (wParam 0).
constexpr UINT MSG_STRIP_UPDATE_CELL = 32863;
// To the picture view: the current entry's state changed; lay out and show it again.
constexpr UINT MSG_VIEW_RELAYOUT = 33134;
// To the main frame: leave the splash or the expanded strip and lay out the panes.
constexpr UINT MSG_SHOW_MAIN = 32939;
// To the main frame: go to another entry; wParam a Navigate code (NAV_*, image_list.h).
constexpr UINT MSG_NAVIGATE = 32964;

// Messages the thumbnail loader posts when an entry's load state changed. Only messages cross
// from the loader thread to the user-interface thread.
#pragma once

#include "platform/win_types.h"

// To the strip: repaint the cell of entry lParam if it is on screen (wParam 0).
constexpr UINT MSG_STRIP_UPDATE_CELL = 32863;
// To the picture view: the current entry's state changed; lay out and show it again.
constexpr UINT MSG_VIEW_RELAYOUT = 33134;

// The main frame's messages the thumbnail strip posts to it.
#pragma once

#include "platform/win_types.h"

// Leave the splash or the expanded strip and lay out the panes.
constexpr UINT MSG_SHOW_MAIN = 32939;
// Go to another entry; wParam a Navigate code (NAV_*, image_list.h).
constexpr UINT MSG_NAVIGATE = 32964;

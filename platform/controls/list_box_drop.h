// Between a combo box and its drop-down list (a "ListBox" pop-up the combo box owns).
#pragma once

#include "platform/window/window.h"

// To the list: wParam 1 enters drop mode (the list holds the pen), 0 leaves it.
constexpr UINT kListBoxDropMode = WM_USER + 0x7F0;
// From the list to its owner (WM_COMMAND codes): a line was chosen; the pen went down outside.
constexpr WORD kDropChosen = 0x7F01;
constexpr WORD kDropCancelled = 0x7F02;

// Opening the program's help document in the help viewer.
#pragma once

#include "platform/win_types.h"

// Starts the help viewer with "file:" + document (+ "#" + anchor). When no viewer can show it,
// nothing happens.
void ShowHelp(HWND window, const char16_t* documentPath, const char16_t* anchor);

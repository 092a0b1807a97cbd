// Dialogs that fill the screen above the menu bar.
#pragma once

#include "platform/win_types.h"

// Asks the shell to initialise the dialog with `flags` plus full-screen sizing.
BOOL InitFullScreenDialog(HWND dialog, DWORD flags);

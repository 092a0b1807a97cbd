// The program's main window as the system knows it: where a request to end the program and a
// scripted menu command go. Every way out from outside the program — closing the desktop
// window, the end of a script, SIGTERM and SIGINT — closes this window (WM_CLOSE), exactly as the
// program's own Exit does, so its shutdown runs once, in one place.
#pragma once

#include "platform/win_types.h"

// Set once the main window exists; null when it is gone. A close requested before it existed
// is delivered when it is set.
void SetMainWindow(HWND window);
HWND GetMainWindow();

// Asks the program to end: WM_CLOSE to the main window, or, without one, the end of the calling
// thread's message loop. Safe from any thread. A program still running `kCloseGraceSeconds`
// after the first request is stuck and ends with exit code 3.
constexpr int kCloseGraceSeconds = 20;
void RequestProgramClose();

// Turns SIGTERM and SIGINT into RequestProgramClose. Call first in main(), before any thread
// starts: the signals are blocked in every thread and taken by one thread that waits for them.
void CatchTerminationSignals();

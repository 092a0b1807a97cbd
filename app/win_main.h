// The program's start-up and shutdown, in their fixed order.
#pragma once

#include "platform/win_types.h"

#include <string>

// The program's own module handle.
HINSTANCE ProgramInstance();

// The first steps of start-up, before any window exists: remember the command line as the file
// to open (`FileName`) and, when a copy of the program already runs, hand the file to it and
// bring it to the front. True when this copy must end now (with exit code 0).
bool HandOverToRunningCopy(const std::u16string& commandLine);

// The rest of start-up, the message loop and the shutdown; always returns 0.
int RunProgram(HINSTANCE instance, const std::u16string& commandLine);

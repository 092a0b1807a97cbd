// Outside libraries are loaded from the program's own folder by their full path, so that no
// library search can pick up a same-named copy planted somewhere else.
#pragma once

#include <string>

// The full device path of `name` (for example u"mp4.dll") in the program's folder.
std::u16string ProgramLibraryPath(const char16_t* name);

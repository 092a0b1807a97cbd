// Outside libraries are loaded from the program's own folder by their full path, so that no
// library search can pick up a same-named copy planted somewhere else.
#pragma once

#include "platform/system/dynamic_library.h"

#include <cstdint>
#include <string>
#include <vector>

// The full device path of `name` (for example u"mp4.dll") in the program's folder.
std::u16string ProgramLibraryPath(const char16_t* name);

// Reads the file at the device path whole; false when it cannot be read, is empty or is larger
// than `maxBytes`.
bool ReadWholeFile(const std::u16string& path, int64_t maxBytes, std::vector<uint8_t>& bytes);

// Loads a copy of the library at the device path that is its own: its code and data are shared
// with no other binding of the same library, so each can hold an open clip of its own. Null
// when the library cannot be read or loaded.
HMODULE LoadPrivateLibrary(const std::u16string& path);

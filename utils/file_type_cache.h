// The browser's icons and type names: asked of the shell by attributes alone (the file is never
// opened), and kept for the whole run for folders and the eight commonest extensions.
#pragma once

#include "platform/win_types.h"

#include <string_view>

struct FileTypeInfo {
    int icon = -1;              // an index into the system image lists; -1 when the shell failed
    const char16_t* type = u""; // at most 31 characters; lives as long as the program
};

FileTypeInfo LookUpFileType(std::u16string_view path, DWORD attributes, std::u16string_view extension);

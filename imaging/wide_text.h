// UTF-16 text (the program's own) to and from UTF-8 (host paths, terminal output).
#pragma once

#include "platform/win_types.h"

#include <string>
#include <string_view>

std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);

// Copies `source` into a fixed buffer of `capacity` characters, always NUL-terminated,
// cutting what does not fit.
void CopyWide(WCHAR* destination, size_t capacity, std::u16string_view source);

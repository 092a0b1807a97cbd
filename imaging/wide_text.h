// UTF-16 text helpers of the codec library: the platform's conversions to and from UTF-8, and
// copying into the fixed-size text fields of the image records.
#pragma once

#include "platform/system/wide_text.h"
#include "platform/win_types.h"

#include <string_view>

// Copies `source` into a fixed buffer of `capacity` characters, always NUL-terminated,
// cutting what does not fit.
void CopyWide(WCHAR* destination, size_t capacity, std::u16string_view source);

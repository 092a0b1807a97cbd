// Conversion between the program's UTF-16 text and the host's UTF-8 (paths, environment, files).
#pragma once

#include <string>
#include <string_view>

// Invalid sequences on either side become U+FFFD, so a conversion never fails or overreads.
std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);

// Length of a zero-terminated wide string; a null pointer counts as empty.
size_t WideLength(const char16_t* text);

// Case folding for names compared ignoring case: ASCII, Latin-1, Greek and Cyrillic letters.
char16_t FoldCase(char16_t c);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

// Conversion between the program's UTF-16 text and the host's UTF-8 (paths, environment, files).
#pragma once

#include <string>
#include <string_view>

// Invalid sequences on either side become U+FFFD, so a conversion never fails or overreads.
std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);

// A host file name as the device shows it. Names are UTF-8 nearly always; a name that is not
// (written by an older program in a one-byte character set) shows each stray byte as the
// Latin-1 character of that value, which is what such names most often meant, and the file
// system finds the host name again from that spelling.
std::u16string HostNameToWide(std::string_view name);

// Length of a zero-terminated wide string; a null pointer counts as empty.
size_t WideLength(const char16_t* text);

// Case folding for names compared ignoring case: ASCII, Latin-1, Greek and Cyrillic letters.
char16_t FoldCase(char16_t c);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

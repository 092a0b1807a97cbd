// printf for the program's UTF-16 texts: %d %i %u %x %X %c %s %f %% with flags "-0+ ",
// width and precision (also "*"), and the size prefixes h, l and ll. %s takes a char16_t
// string (as the handheld's wide printf does), %hs an 8-bit one, %c a character.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

std::u16string FormatWideV(const char16_t* format, va_list arguments);
std::u16string FormatWide(const char16_t* format, ...);
// Writes at most capacity - 1 characters and a terminator; returns the characters written, or
// -1 when the text had to be cut.
int FormatWideInto(char16_t* buffer, size_t capacity, const char16_t* format, ...);

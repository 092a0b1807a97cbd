// The program's error message box: message and caption from the string table.
#pragma once

#include "platform/win_types.h"

#include <cstdarg>
#include <string>

constexpr UINT kErrorCaptionStringId = 412;  // "ERROR"
constexpr size_t kErrorTextCapacity = 4096;

// The message string `messageId` (of `instance`, or the program's) formatted with the
// arguments, cut to 4096 characters, and the caption: string `captionId`, or "ERROR" when that
// is 0 or empty.
void ErrorBoxTexts(HINSTANCE instance, UINT captionId, UINT messageId, va_list arguments, std::u16string* text,
                   std::u16string* caption);
// Shows the box with `style` (the program uses MB_ICONHAND) and returns its result.
int ErrorBox(HWND window, HINSTANCE instance, UINT style, UINT captionId, UINT messageId, ...);

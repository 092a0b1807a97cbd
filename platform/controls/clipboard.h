// The clipboard for text: shared with the desktop while a desktop window is shown, kept inside
// the program head-less.
#pragma once

#include <string>

void SetClipboardText(const std::u16string& text);
std::u16string GetClipboardText();

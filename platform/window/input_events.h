// Input from the back ends and from scripts, turned into the messages of the window under the
// pen or with the focus. Called on the display thread.
#pragma once

#include <cstdint>

enum class PenAction { Down, Move, Up };
// Screen coordinates; the stylus has no hover, so moves count only while it is down.
void InjectPen(PenAction action, int x, int y);
void InjectKey(int vk, bool down, bool repeat);
void InjectChar(char16_t c);

// The double-tap: a second pen-down this soon and this close becomes WM_LBUTTONDBLCLK.
constexpr unsigned kDoubleTapMs = 500;
constexpr int kDoubleTapDistance = 4;

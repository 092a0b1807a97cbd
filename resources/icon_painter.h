// Small helpers that draw the program's tool-bar images and icons: 16 x 16 cells painted from
// character maps or simple shapes into an 8-bit strip whose palette the maps' letters name.
#pragma once

#include "platform/win_types.h"

#include <array>
#include <string_view>

// The letters a map may use. '.' is the transparent key colour (magenta), which the tool bar
// and image lists leave unpainted.
constexpr std::string_view kIconLetters = ".kdglwbBnryoGLpc";

constexpr int kIconSize = 16;

// One 16 x 16 image kept top row first, one palette letter per pixel.
struct IconCell {
    std::array<char, kIconSize * kIconSize> pixels;
    IconCell() { pixels.fill('.'); }
    char& At(int x, int y) { return pixels[size_t(y * kIconSize + x)]; }
    char At(int x, int y) const { return pixels[size_t(y * kIconSize + x)]; }
};

// A cell from sixteen rows of sixteen letters.
IconCell CellFromMap(const std::array<std::string_view, kIconSize>& rows);

IconCell Mirrored(const IconCell& cell);

// The greyed look of a disabled button: the shape in grey with a white shadow.
IconCell Greyed(const IconCell& cell);

// Fills the triangle pointing right (dx = 1) or left (dx = -1) whose flat side is at x0 and
// tip at x0 + dx * (height / 2), centred on row cy; outlined in `edge`.
void FillArrowHead(IconCell& cell, int x0, int cy, int halfHeight, int dx, char fill, char edge);
void FillBox(IconCell& cell, int left, int top, int right, int bottom, char fill, char edge);

// An 8-bit bottom-up DIB section holding the cells side by side (16 * count wide, 16 high).
HBITMAP MakeIconStrip(const IconCell* cells, int count);

// An 8-bit DIB section of any size from `letters`, width × height of them, top row first.
HBITMAP MakeLetterBitmap(int width, int height, std::string_view letters);

// Scales a cell by two into a 32 x 32 8-bit DIB section.
HBITMAP MakeDoubledIcon(const IconCell& cell);

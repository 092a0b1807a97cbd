// The colour palette's 47 colours and the geometry of its pop-up: 8 swatches a row, 15 × 15
// pixels on a 17-pixel pitch, 2 pixels in from the left and top.
#pragma once

#include "platform/win_types.h"

#include <array>

constexpr int kPaletteColourCount = 47;
constexpr int kPaletteColumns = 8;
constexpr int kPaletteRows = (kPaletteColourCount + kPaletteColumns - 1) / kPaletteColumns;  // 6
constexpr int kSwatchPitch = 17;
constexpr int kSwatchSize = 15;
constexpr int kPaletteMargin = 2;
constexpr int kPaletteWidth = kPaletteColumns * kSwatchPitch + 6;   // 142
constexpr int kPaletteHeight = kPaletteRows * kSwatchPitch + 4;     // 106
constexpr UINT kPaletteDialogId = 607;

const std::array<COLORREF, kPaletteColourCount>& PaletteColours();
RECT SwatchRect(int index);
// The swatch under a point of the palette's client area, or -1.
int SwatchAt(POINT point);
// Where the palette opens for a button (screen rectangle): under its bottom-left corner, moved
// left to end at the button's right edge when it would leave the screen, and above the button
// when it would leave the screen at the bottom.
POINT PalettePosition(const RECT& buttonOnScreen, int screenWidth, int screenHeight);

// The pictures both adjustment dialogs preview on: the centre square of the image, its shorter
// side scaled to 114 pixels and the longer side cropped evenly, drawn into the dialog's own
// back buffer as the image really is (without the display adjustment the view may be showing).
#pragma once

#include "imaging/dib_image.h"
#include "view/back_buffer.h"

constexpr int kPreviewSide = 114;

// Draws the square with its top-left corner at (left, top); false when nothing was drawn.
bool DrawCentreSquare(BackBuffer& buffer, const DibImage& image, int left, int top);

// The square at (left, top) passed, byte by byte, through `map` (a function of one byte) into
// the square at (left + offset, top).
template <typename Map>
void CopySquareThrough(BackBuffer& buffer, int left, int top, int offset, Map map)
{
    for (int y = top; y < top + kPreviewSide && y < buffer.Height(); ++y) {
        BYTE* row = buffer.PictureRow(y);
        const BYTE* from = row + left * 3;
        BYTE* to = row + (left + offset) * 3;
        for (int i = 0; i < kPreviewSide * 3; ++i) to[i] = map(from[i]);
    }
}

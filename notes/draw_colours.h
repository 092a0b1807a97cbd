// The colours draw mode offers: none, black and white for 1-bit pictures, otherwise none and
// the palette's 47 colours.
#pragma once

#include "platform/win_types.h"

#include <span>
#include <vector>

std::vector<COLORREF> DrawColourTable(int bitsPerPixel);
// The index of `colour` in `table`, searched from the last entry; 1 when it is not there.
int FindDrawColour(std::span<const COLORREF> table, COLORREF colour);

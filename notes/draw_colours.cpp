/*
 * Builds the colour choices draw mode offers for a picture depth and finds a colour's index among
 * them, falling back to index 1.
 */
#include "notes/draw_colours.h"

#include "framework/colour_palette.h"
#include "notes/note_object.h"

std::vector<COLORREF> DrawColourTable(int bitsPerPixel)
{
    if (bitsPerPixel == 1) return {kNoColour, RGB(0, 0, 0), RGB(255, 255, 255)};
    std::vector<COLORREF> table{kNoColour};
    table.insert(table.end(), PaletteColours().begin(), PaletteColours().end());
    return table;
}

int FindDrawColour(std::span<const COLORREF> table, COLORREF colour)
{
    // Searching from the back makes a colour listed twice give its last index.
    for (size_t i = table.size(); i-- > 0;)
        if (table[i] == colour) return int(i);
    return 1;
}

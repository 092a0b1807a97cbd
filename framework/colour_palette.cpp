#include "framework/colour_palette.h"

const std::array<COLORREF, kPaletteColourCount>& PaletteColours()
{
    // 0x00BBGGRR, in the order the palette shows them.
    static const std::array<COLORREF, kPaletteColourCount> colours = {
        0x000000, 0x404040, 0x808080, 0xA0A0A0, 0xC0C0C0, 0xE0E0E0, 0xFFFFFF, 0x8080FF,
        0xBBFFFF, 0xBBFFBB, 0x80FF00, 0xFFFFBF, 0xFF8000, 0xE2C6FF, 0xFF80FF, 0x0000FF,
        0x00FFFF, 0x00FF80, 0x33CC00, 0xFFFF00, 0xC08000, 0xC08080, 0xFF00FF, 0x404080,
        0x95B8FF, 0x009600, 0x808000, 0x804000, 0xFF8080, 0x400080, 0x8000FF, 0x000080,
        0x0080FF, 0x008000, 0x408000, 0xFF0000, 0xA00000, 0x800080, 0x800080, 0x000040,
        0x004080, 0x004000, 0x404000, 0x800000, 0x400000, 0x400040, 0x800040,
    };
    return colours;
}

RECT SwatchRect(int index)
{
    LONG left = kPaletteMargin + (index % kPaletteColumns) * kSwatchPitch;
    LONG top = kPaletteMargin + (index / kPaletteColumns) * kSwatchPitch;
    return {left, top, left + kSwatchSize, top + kSwatchSize};
}

int SwatchAt(POINT point)
{
    for (int i = 0; i < kPaletteColourCount; ++i) {
        RECT r = SwatchRect(i);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

POINT PalettePosition(const RECT& buttonOnScreen, int screenWidth, int screenHeight)
{
    POINT at{buttonOnScreen.left, buttonOnScreen.bottom};
    if (screenWidth - kPaletteWidth < at.x)
        at.x = buttonOnScreen.right - kPaletteWidth;
    if (screenHeight - kPaletteHeight < at.y && buttonOnScreen.top >= kPaletteHeight)
        at.y = buttonOnScreen.top - kPaletteHeight;
    return at;
}

// The file-type icons are our own drawings: 16 × 16 letter maps, one letter per pixel, doubled
// for the large list.
#include "platform/controls/system_image_list.h"

#include "platform/gdi/gdi.h"

#include <array>
#include <string_view>

namespace {

// Each map is kSize rows of kSize letters, and MakeStrip reads every row and every column, so each
// row string must hold exactly kSize letters.
constexpr int kSize = 16;
using IconMap = std::array<std::string_view, kSize>;

// '.' is the transparent key, left unpainted by the image lists.
COLORREF Colour(char letter)
{
    switch (letter) {
    case 'k': return RGB(0, 0, 0);
    case 'w': return RGB(255, 255, 255);
    case 'y': return RGB(255, 214, 90);
    case 'Y': return RGB(255, 240, 170);
    case 'o': return RGB(184, 134, 11);
    case 'G': return RGB(128, 128, 128);
    case 'L': return RGB(192, 192, 192);
    case 'B': return RGB(120, 170, 235);
    case 'b': return RGB(40, 90, 190);
    case 'g': return RGB(70, 170, 70);
    case 'd': return RGB(30, 110, 40);
    // Any letter not listed, '.' among them, gives kToolImageMask, the colour MakeList hands to
    // ImageList_AddMasked as transparent, so an unknown letter leaves a see-through pixel.
    default: return kToolImageMask;
    }
}

// The maps enter kIcons in the order of the SystemIcon enum, so a map's place in kIcons fixes the
// index callers ask for, not its name.
constexpr IconMap kFolder = {
    "................", "................", "................", ".oooo...........",
    "oyyyyo..........", "oyyyyyoooooooo..", "oYYYYYYYYYYYYYo.", "oYyyyyyyyyyyyyo.",
    "oYyyyyyyyyyyyyo.", "oYyyyyyyyyyyyyo.", "oYyyyyyyyyyyyyo.", "oYyyyyyyyyyyyyo.",
    "oYyyyyyyyyyyyyo.", "ooooooooooooooo.", "................", "................",
};
constexpr IconMap kDocument = {
    "..GGGGGGGGG.....", "..GwwwwwwwGG....", "..GwwwwwwwGwG...", "..GwwwwwwwGwwG..",
    "..GwwwwwwwGGGG..", "..GwwwwwwwwwwG..", "..GwLLLLLLLwwG..", "..GwwwwwwwwwwG..",
    "..GwLLLLLLLLwG..", "..GwwwwwwwwwwG..", "..GwLLLLLLLLwG..", "..GwwwwwwwwwwG..",
    "..GwLLLLLwwwwG..", "..GwwwwwwwwwwG..", "..GGGGGGGGGGGG..", "................",
};
constexpr IconMap kPicture = {
    "................", "kkkkkkkkkkkkkkkk", "kBBBBBBBBBBBBBBk", "kBBBBBBBBBByyBBk",
    "kBBBBBBBBByyyyBk", "kBBBBBBBBByyyyBk", "kBBBBBBBBBByyBBk", "kBBBBgBBBBBBBBBk",
    "kBBBgggBBBBBBBBk", "kBBgggggBBBdBBBk", "kBgggggggBdddBBk", "kgggggggggdddddk",
    "kggggggggggggddk", "kggggggggggggggk", "kkkkkkkkkkkkkkkk", "................",
};
constexpr IconMap kAlbum = {
    "....kkkkkkkkkkkk", "....kLLLLLLLLLLk", "....kLLLLLLLLLLk", "kkkkkkkkkkkkkLLk",
    "kBBBBBBBBBByykLk", "kBBBBBBBByyyykLk", "kBBBBBBBBByyBkLk", "kBBBgBBBBBBBBkLk",
    "kBBgggBBBBBBBkLk", "kBgggggBBBdBBkkk", "kgggggggBdddBk..", "kggggggggddddk..",
    "kgggggggggggdk..", "kkkkkkkkkkkkkk..", "................", "................",
};
constexpr IconMap kClip = {
    "................", "................", "kkkkkkkkkkkkkkkk", "kwkkwkkwkkwkkwkk",
    "kkkkkkkkkkkkkkkk", "kBBBBBBkBBBBBBBk", "kBBBBBBkBBBBBBBk", "kBBBBBBkBBBBBBBk",
    "kbbbbbbkbbbbbbbk", "kbbbbbbkbbbbbbbk", "kbbbbbbkbbbbbbbk", "kkkkkkkkkkkkkkkk",
    "kwkkwkkwkkwkkwkk", "kkkkkkkkkkkkkkkk", "................", "................",
};
constexpr IconMap kSound = {
    "................", "................", "......k.........", ".....kk....b....",
    "....kLk.....b...", "kkkkLLk..b...b..", "kLLLLLk...b..b..", "kLLLLLk...b...b.",
    "kLLLLLk...b...b.", "kLLLLLk...b..b..", "kkkkLLk..b...b..", "....kLk.....b...",
    ".....kk....b....", "......k.........", "................", "................",
};
// Only the lower-left 8 × 8 corner holds letters other than '.', so when drawn as an overlay this
// map leaves the rest of the icon beneath uncovered.
constexpr IconMap kShortcut = {
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "kkkkkkkk........", "kwwwwwwk........", "kwwkkkwk........", "kwwwkkwk........",
    "kwwkwkwk........", "kwkwwwwk........", "kwwwwwwk........", "kkkkkkkk........",
};

// Every icon in index order, the shortcut mark last.
constexpr std::array<const IconMap*, kSystemIconCount + 1> kIcons = {&kFolder, &kDocument, &kPicture, &kAlbum,
                                                                    &kClip,   &kSound,    &kShortcut};

// Builds one 24-bit top-down DIB section with every map side by side, each enlarged scale × scale,
// so the image list can cut it into equal squares. Returns null when the section cannot be made.
HBITMAP MakeStrip(int scale)
{
    const int size = kSize * scale;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size * int(kIcons.size());
    info.bmiHeader.biHeight = -size;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!strip) return nullptr;
    // Each DIB row is padded to a multiple of 4 bytes. At scale 1 the width is 16 × 7 = 112
    // pixels: (112 × 24 + 31) / 32 = 84 words, or 336 bytes.
    const int stride = ((info.bmiHeader.biWidth * 24 + 31) / 32) * 4;
    auto* pixels = static_cast<BYTE*>(bits);
    for (size_t icon = 0; icon < kIcons.size(); ++icon)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Dividing by scale repeats each letter over a scale × scale block. At scale 2,
                // pixel (x 7, y 5) reads row 2, column 3 of the map.
                const COLORREF c = Colour((*kIcons[icon])[size_t(y / scale)][size_t(x / scale)]);
                // Icons sit size pixels apart along each row, and DIB pixels are stored blue,
                // green, red, which is why the channels are written in that order.
                BYTE* p = pixels + size_t(y) * size_t(stride) + (icon * size_t(size) + size_t(x)) * 3;
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
    return strip;
}

// Makes a masked 24-bit list of size × size images from the strip, with the shortcut image
// registered as an overlay. Returns null when either the list or the strip cannot be made, or when
// adding fails.
HIMAGELIST MakeList(int scale)
{
    const int size = kSize * scale;
    HIMAGELIST list = ImageList_Create(size, size, ILC_MASK | ILC_COLOR24, int(kIcons.size()), 0);
    HBITMAP strip = MakeStrip(scale);
    // On failure both handles go, whichever of them exist, so nothing is left behind.
    if (!list || !strip || ImageList_AddMasked(list, strip, kToolImageMask) < 0) {
        DeleteObject(strip);
        ImageList_Destroy(list);
        return nullptr;
    }
    // The image list keeps its own copy of the added bitmap, so the strip is no longer needed once
    // it has been added.
    DeleteObject(strip);
    // The last image, index kSystemIconCount, becomes overlay kShortcutOverlay, which lets callers
    // draw it with INDEXTOOVERLAYMASK.
    ImageList_SetOverlayImage(list, kSystemIconCount, kShortcutOverlay);
    ImageList_MarkShared(list);
    return list;
}

}  // namespace

HIMAGELIST SystemImageList(bool small)
{
    // Both statics are set up on the first call, whichever size it asks for, and then reused. A
    // failed MakeList leaves null in that static for good.
    static HIMAGELIST const smallList = MakeList(1);
    static HIMAGELIST const largeList = MakeList(2);
    return small ? smallList : largeList;
}

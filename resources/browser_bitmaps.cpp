// The open-file browser's pictures: the folder button's strip (287: the device, a folder, a
// storage card), the faces of its Up and view-mode buttons (289, 290 details, 291 list) and the
// line under its title (292).
#include "resources/icon_painter.h"
#include "resources/program_resources.h"

#include "platform/gdi/dib_section.h"

namespace {

IconCell Device()
{
    return CellFromMap({
        "....dddddddd....",
        "...dggggggggd...",
        "...dgnnnnnngd...",
        "...dgnBBBBngd...",
        "...dgnBBBBngd...",
        "...dgnBBBBngd...",
        "...dgnBBBBngd...",
        "...dgnnnnnngd...",
        "...dggggggggd...",
        "...dgkgkkgkgd...",
        "...dggggggggd...",
        "...dgkgkkgkgd...",
        "...dggggggggd...",
        "....dddddddd....",
        "................",
        "................",
    });
}

IconCell Folder()
{
    return CellFromMap({
        "................",
        "................",
        "................",
        ".oooo...........",
        "oyyyyo..........",
        "oyyyyyoooooooo..",
        "owwwwwwwwwwwwwo.",
        "owyyyyyyyyyyyyo.",
        "owyyyyyyyyyyyyo.",
        "owyyyyyyyyyyyyo.",
        "owyyyyyyyyyyyyo.",
        "owyyyyyyyyyyyyo.",
        "owyyyyyyyyyyyyo.",
        "ooooooooooooooo.",
        "................",
        "................",
    });
}

IconCell StorageCard()
{
    return CellFromMap({
        "................",
        "................",
        "....kkkkkkkkkk..",
        "...kbybybybybk..",
        "..kbbybybybybk..",
        "..kbbbbbbbbbbk..",
        "..kbBBBBBBBBbk..",
        "..kbBwwwwwwBbk..",
        "..kbBwwwwwwBbk..",
        "..kbBBBBBBBBbk..",
        "..kbbbbbbbbbbk..",
        "..kbbbbbbbbbbk..",
        "..kbbbbbbbbbbk..",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
    });
}

IconCell UpOneLevel()
{
    return CellFromMap({
        "................",
        ".......n........",
        "......nbn.......",
        ".....nbBbn......",
        "....nbBBBbn.....",
        "...nbBBBBBbn....",
        "..nnnnBBBnnnn...",
        ".....nBBBn......",
        ".....nBBBn......",
        ".....nBBBn......",
        ".....nBBBnnnnn..",
        ".....nBBBBBBBn..",
        ".....nbbbbbbbn..",
        ".....nnnnnnnnn..",
        "................",
        "................",
    });
}

IconCell DetailsView()
{
    return CellFromMap({
        "................",
        "................",
        ".bb.kkkk.kk.kkk.",
        ".bb.............",
        "................",
        ".bb.kkkkk.k.kk..",
        ".bb.............",
        "................",
        ".bb.kkk..kk.kkk.",
        ".bb.............",
        "................",
        ".bb.kkkkk.k.kkk.",
        ".bb.............",
        "................",
        "................",
        "................",
    });
}

IconCell ListView()
{
    return CellFromMap({
        "................",
        "................",
        ".bb.kkk..bb.kkk.",
        ".bb......bb.....",
        "................",
        ".bb.kkkk.bb.kk..",
        ".bb......bb.....",
        "................",
        ".bb.kk...bb.kkk.",
        ".bb......bb.....",
        "................",
        ".bb.kkk..bb.kkkk",
        ".bb......bb.....",
        "................",
        "................",
        "................",
    });
}

}  // namespace

HBITMAP MakeFolderIconsBitmap()
{
    const IconCell cells[] = {Device(), Folder(), StorageCard()};
    return MakeIconStrip(cells, 3);
}

HBITMAP MakeUpButtonBitmap()
{
    const IconCell cell = UpOneLevel();
    return MakeIconStrip(&cell, 1);
}

HBITMAP MakeDetailsViewBitmap()
{
    const IconCell cell = DetailsView();
    return MakeIconStrip(&cell, 1);
}

HBITMAP MakeListViewBitmap()
{
    const IconCell cell = ListView();
    return MakeIconStrip(&cell, 1);
}

HBITMAP MakeSeparatorBitmap()
{
    // Wide enough for the screen turned sideways; the picture control clips it.
    constexpr int kWidth = 480;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP line = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!line) return nullptr;
    auto* pixels = static_cast<BYTE*>(bits);
    for (int x = 0; x < kWidth; ++x) {
        pixels[x * 3] = 160;      // blue
        pixels[x * 3 + 1] = 96;   // green
        pixels[x * 3 + 2] = 48;   // red
    }
    return line;
}

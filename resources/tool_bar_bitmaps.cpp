// The tool-bar strips: images of the image configuration (21000), of the video configuration
// (187, whose images 10 and 11 the frame swaps in at run time) and the greyed images of the
// video bar's first seven buttons (17451).
#include "resources/icon_painter.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

#include <cmath>

namespace {

IconCell PreviousArrow()
{
    return CellFromMap({
        "................",
        "................",
        "................",
        "......n.........",
        ".....nn.........",
        "....nbn.........",
        "...nbbnnnnnnnn..",
        "..nbBBBBBBBBBn..",
        ".nbBBBBBBBBBBn..",
        "..nbbbbbbbbbbn..",
        "...nbbnnnnnnnn..",
        "....nbn.........",
        ".....nn.........",
        "......n.........",
        "................",
        "................",
    });
}

IconCell Magnifier(bool plus)
{
    IconCell cell = CellFromMap({
        "................",
        "....kkkkk.......",
        "...kBBBBBk......",
        "..kBwwBBBBk.....",
        ".kBwBBBBBBBk....",
        ".kBBBBBBBBBk....",
        ".kBkkkkkkkBk....",
        ".kBBBBBBBBBk....",
        ".kBBBBBBBBBk....",
        "..kBBBBBBBk.....",
        "...kBBBBBkdd....",
        "....kkkkkdddd...",
        "..........dddd..",
        "...........dddd.",
        "............ddd.",
        "................",
    });
    if (plus)
        for (int y = 3; y <= 9; ++y) cell.At(6, y) = 'k';
    return cell;
}

IconCell Thumbnails()
{
    return CellFromMap({
        "................",
        "................",
        "................",
        "................",
        "dddddddddddddddd",
        "dBBBBdBBByBdBBBd",
        "dByBBdBBBBBdByBd",
        "dBBGBdBGBBBdBBBd",
        "dBGGGdGGGBBdBBGd",
        "dGGGGdGGGGGdBGGd",
        "dGGGGdGGGGGdGGGd",
        "dddddddddddddddd",
        "................",
        "................",
        "................",
        "................",
    });
}

IconCell MusicNote()
{
    return CellFromMap({
        "................",
        "......nnnnnnnn..",
        "......nnnnnnnn..",
        "......n......n..",
        "......n......n..",
        "......n......n..",
        "......n......n..",
        "......n......n..",
        "......n......n..",
        "...nnnn...nnnn..",
        "..nnnnn..nnnnn..",
        "..nnnnn..nnnnn..",
        "...nnn....nnn...",
        "................",
        "................",
        "................",
    });
}

IconCell Pencil()
{
    return CellFromMap({
        "................",
        "...........kkk..",
        "..........krrrk.",
        ".........kdrrrk.",
        "........kyydrk..",
        ".......kyyyyk...",
        "......kyyyyk....",
        ".....kyyyyk.....",
        "....kyyyyk......",
        "...kyyyyk.......",
        "...kpyyk........",
        "..kppkk.........",
        "..kpkk..........",
        "..kk............",
        "................",
        "................",
    });
}

// A disc, left half black and right half white: the usual sign for contrast.
IconCell ContrastDisc()
{
    IconCell cell;
    constexpr double kCentre = 7.5, kRadius = 6.6;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const double d = std::hypot(x - kCentre, y - kCentre);
            if (d > kRadius) continue;
            cell.At(x, y) = d > kRadius - 1.2 ? 'k' : (x < 8 ? 'k' : 'y');
        }
    return cell;
}

IconCell PlayButton(char fill)
{
    IconCell cell;
    FillArrowHead(cell, 4, 7, 6, 1, fill, 'k');
    return cell;
}

IconCell StopButton()
{
    IconCell cell;
    FillBox(cell, 3, 3, 12, 12, 'r', 'k');
    return cell;
}

IconCell PauseButton()
{
    IconCell cell;
    FillBox(cell, 3, 2, 6, 13, 'G', 'k');
    FillBox(cell, 9, 2, 12, 13, 'G', 'k');
    return cell;
}

// |<< : a bar and two heads pointing left.
IconCell FirstFrame(char fill)
{
    IconCell cell;
    FillBox(cell, 1, 3, 2, 12, 'k', 'k');
    FillArrowHead(cell, 8, 7, 5, -1, fill, 'k');
    FillArrowHead(cell, 13, 7, 5, -1, fill, 'k');
    return cell;
}

// <| : one head pointing left and a bar.
IconCell PreviousFrame()
{
    IconCell cell;
    FillArrowHead(cell, 9, 7, 5, -1, 'b', 'k');
    FillBox(cell, 11, 3, 12, 12, 'k', 'k');
    return cell;
}

}  // namespace

HBITMAP MakeImageToolBarBitmap()
{
    const IconCell cells[] = {PreviousArrow(), Mirrored(PreviousArrow()), Magnifier(false), Magnifier(true),
                              Thumbnails(),    MusicNote(),               Pencil(),         ContrastDisc()};
    return MakeIconStrip(cells, int(std::size(cells)));
}

namespace {

// The twelve video images: play, stop, first, previous, next, last frame, thumbnails, zoom in,
// zoom out, contrast; then the play button of a clip drawn straight to the screen (pause) and
// the last-frame button while that frame is reachable.
std::array<IconCell, 12> VideoCells()
{
    return {PlayButton('G'),
            StopButton(),
            FirstFrame('b'),
            PreviousFrame(),
            Mirrored(PreviousFrame()),
            Mirrored(FirstFrame('b')),
            Thumbnails(),
            Magnifier(true),
            Magnifier(false),
            ContrastDisc(),
            PauseButton(),
            Mirrored(FirstFrame('o'))};
}

}  // namespace

HBITMAP MakeVideoToolBarBitmap()
{
    const auto cells = VideoCells();
    return MakeIconStrip(cells.data(), int(cells.size()));
}

HBITMAP MakeVideoDisabledBitmap()
{
    const auto cells = VideoCells();
    std::array<IconCell, 7> greyed;
    for (size_t i = 0; i < greyed.size(); ++i) greyed[i] = Greyed(cells[i]);
    return MakeIconStrip(greyed.data(), int(greyed.size()));
}

namespace {

// The draw tool bar: select, erase, text, line, rectangle, ellipse, zoom in, colour, close.
IconCell SelectArrow()
{
    return CellFromMap({
        "................",
        "...k............",
        "...kk...........",
        "...kwk..........",
        "...kwwk.........",
        "...kwwwk........",
        "...kwwwwk.......",
        "...kwwwwwk......",
        "...kwwwwwwk.....",
        "...kwwwwkkkk....",
        "...kwkwwk.......",
        "...kk.kwwk......",
        "...k..kwwk......",
        ".......kwwk.....",
        ".......kkk......",
        "................",
    });
}

IconCell Eraser()
{
    return CellFromMap({
        "................",
        "................",
        "................",
        ".........kkkkk..",
        "........kpppppk.",
        ".......kpppppkk.",
        "......kpppppkrk.",
        ".....kpppppkrrk.",
        "....krrrrrkrrk..",
        "...krrrrrkrrk...",
        "..krrrrrkrrk....",
        "..krrrrrkrk.....",
        "..krrrrrkk......",
        "...kkkkkk.......",
        "................",
        "................",
    });
}

IconCell LetterA()
{
    return CellFromMap({
        "................",
        "................",
        "......kkk.......",
        "......kkk.......",
        ".....kk.kk......",
        ".....kk.kk......",
        "....kk...kk.....",
        "....kk...kk.....",
        "...kkkkkkkkk....",
        "...kk.....kk....",
        "..kk.......kk...",
        "..kk.......kk...",
        ".kkkk.....kkkk..",
        "................",
        "................",
        "................",
    });
}

IconCell Squiggle()
{
    return CellFromMap({
        "................",
        "................",
        "...........bb...",
        "..........bb....",
        "..bbb....bb.....",
        ".bb.bb...bb.....",
        ".b...bb.bb......",
        ".....bb.bb......",
        "......bbb.......",
        "......bb........",
        ".....bb.........",
        "....bb......bb..",
        "...bb......bb...",
        "...bbbbbbbbb....",
        "................",
        "................",
    });
}

IconCell Outline(bool round)
{
    IconCell cell;
    constexpr double kCentreX = 7.5, kCentreY = 7.5, kRadiusX = 6.8, kRadiusY = 5.3;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            if (round) {
                const double d = std::hypot((x - kCentreX) / kRadiusX, (y - kCentreY) / kRadiusY);
                if (d <= 1.0) cell.At(x, y) = d > 0.78 ? 'k' : 'B';
            } else if (x >= 1 && x <= 14 && y >= 3 && y <= 12) {
                cell.At(x, y) = (x == 1 || x == 14 || y == 3 || y == 12) ? 'k' : 'B';
            }
        }
    return cell;
}

IconCell ColourSquares()
{
    IconCell cell;
    FillBox(cell, 1, 1, 7, 7, 'r', 'k');
    FillBox(cell, 8, 1, 14, 7, 'y', 'k');
    FillBox(cell, 1, 8, 7, 14, 'G', 'k');
    FillBox(cell, 8, 8, 14, 14, 'b', 'k');
    return cell;
}

IconCell CloseCross()
{
    IconCell cell;
    for (int i = 3; i <= 12; ++i) {
        cell.At(i, i) = cell.At(i + 1, i) = 'k';
        cell.At(15 - i, i) = cell.At(14 - i, i) = 'k';
    }
    return cell;
}

}  // namespace

HBITMAP MakeDrawToolBarBitmap()
{
    const IconCell cells[] = {SelectArrow(), Eraser(),          LetterA(),       Squiggle(),  Outline(false),
                              Outline(true), Magnifier(true),   ColourSquares(), CloseCross()};
    return MakeIconStrip(cells, int(std::size(cells)));
}

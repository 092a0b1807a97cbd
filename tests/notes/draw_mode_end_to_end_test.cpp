// Draw mode in the real program: strokes drawn with the pen stay on their spot of the picture
// when it is zoomed and turned, and go into albums with it.
#include "tests/app/view_end_to_end.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// A white 100 x 80 picture, shown at 100 % in the middle of the 240 x 268 view under the task bar.
constexpr int kLeft = 70;
constexpr int kTop = 26 + (268 - 80) / 2;

struct Spot {
    int x, y;  // picture pixels at 100 %
    bool dark;
};

class DrawModeEndToEnd : public ViewEndToEnd {
public:
    // A drag between two picture pixels at 100 %.
    static std::string Drag(int x1, int y1, int x2, int y2)
    {
        return "drag " + std::to_string(kLeft + x1) + " " + std::to_string(kTop + y1) + " " + std::to_string(kLeft + x2) +
               " " + std::to_string(kTop + y2) + "\n";
    }

protected:
    // A BMP the program wrote, read through ImageMagick.
    Picture Converted(const fs::path& bmp) const
    {
        const fs::path png = home_ / "converted.png";
        EXPECT_EQ(std::system(("convert '" + bmp.string() + "' '" + png.string() + "'").c_str()), 0);
        return ReadPng(png);
    }

    fs::path White() { return Make("white.bmp", "-size 100x80 xc:white -type TrueColor", "BMP3:"); }

    static void ExpectSpots(const Picture& shot, std::initializer_list<Spot> spots, int left, int top, int scale,
                            const char* what)
    {
        for (const Spot& s : spots) {
            const Rgb c = shot.At(left + s.x * scale, top + s.y * scale);
            EXPECT_EQ(IsDark(c), s.dark) << what << " at " << s.x << "," << s.y;
        }
    }
};

// A rectangle from (10, 10) to (50, 40), a line along y = 60 from x 10 to 60 and an ellipse
// over (60, 5)-(95, 45), drawn with the pen in draw mode.
const std::string kDrawing = "idle\ncommand 30061\nidle\ncommand 707\n" + DrawModeEndToEnd::Drag(10, 10, 50, 40) +
                             "command 706\n" + DrawModeEndToEnd::Drag(10, 60, 60, 60) + "command 708\n" +
                             DrawModeEndToEnd::Drag(60, 5, 95, 45) + "idle\n";

TEST_F(DrawModeEndToEnd, EachToolDrawsWhereThePenWentAndTheNotesFollowZoomAndTurn)
{
    const fs::path white = White();
    ASSERT_EQ(RunScript(kDrawing + ShotStep("drawing.png") + "command 30075\n" + ShotStep("closed.png") +
                            "command 17013\n" + ShotStep("zoomed.png") + "command 17012\ncommand 17016\n" +
                            ShotStep("turned.png"),
                        white),
              0);
    const Picture drawing = ReadPng(Shot("drawing.png"));
    ASSERT_GT(drawing.width, 0);
    // In draw mode the strip is gone from a view that was already without it: the same place.
    const std::initializer_list<Spot> spots = {
        {10, 25, true},  {30, 10, true},  {30, 25, false},  // rectangle: edges dark, inside not
        {35, 60, true},  {35, 63, false},                   // line
        {60, 25, true},  {94, 25, true},  {77, 25, false},  // ellipse: left and right, inside not
        {5, 70, false},
    };
    ExpectSpots(drawing, spots, kLeft, kTop, 1, "drawing");
    ExpectSpots(ReadPng(Shot("closed.png")), spots, kLeft, kTop, 1, "closed");

    // At 200 % the picture is 200 x 160 in the middle of the view; the strokes grow with it.
    ExpectSpots(ReadPng(Shot("zoomed.png")), {{10, 25, true}, {30, 10, true}, {30, 25, false}, {35, 60, true}},
                (240 - 200) / 2, 26 + (268 - 160) / 2, 2, "zoomed");

    // Turned a quarter: 80 x 100, stored (x, y) shown at (y, 99 - x).
    const Picture turned = ReadPng(Shot("turned.png"));
    const int left = (240 - 80) / 2, top = 26 + (268 - 100) / 2;
    for (const Spot& s : spots) {
        const Rgb c = turned.At(left + s.y, top + 99 - s.x);
        EXPECT_EQ(IsDark(c), s.dark) << "turned at " << s.x << "," << s.y;
    }
}

TEST_F(DrawModeEndToEnd, EraseSelectAndClearAll)
{
    const fs::path white = White();
    // Erase the line, move the rectangle 20 pixels down by its left edge, then a second run of
    // Clear All.
    ASSERT_EQ(RunScript(kDrawing + "command 704\ntap 105 180\ncommand 702\n" + Drag(12, 25, 12, 45) + ShotStep("edited.png") + "command 30077\n" +
                            ShotStep("cleared.png"),
                        white),
              0);
    ExpectSpots(ReadPng(Shot("edited.png")),
                {{35, 60, false}, {10, 45, true}, {30, 30, true}, {30, 10, false}, {60, 25, true}}, kLeft, kTop, 1,
                "edited");
    ExpectSpots(ReadPng(Shot("cleared.png")), {{10, 45, false}, {60, 25, false}, {30, 30, false}}, kLeft, kTop, 1,
                "cleared");
}

TEST_F(DrawModeEndToEnd, TextNoteFromTheDialog)
{
    const fs::path white = White();
    ASSERT_EQ(RunScript("idle\ncommand 30061\nidle\ncommand 705\ntap 80 140\nidle\ntext \"Hi!\"\n" +
                            ShotStep("dialog.png") + "key Return\n" + ShotStep("text.png"),
                        white),
              0);
    const Picture text = ReadPng(Shot("text.png"));
    int dark = 0;
    for (int y = kTop + 14; y < kTop + 40; ++y)
        for (int x = kLeft + 10; x < kLeft + 40; ++x) dark += IsDark(text.At(x, y));
    EXPECT_GT(dark, 20) << "the text is drawn below and right of the tap";
    EXPECT_GT(Differences(ReadPng(Shot("dialog.png")), text, 0, 30, 240, 290), 2000) << "the dialog was shown";
}

TEST_F(DrawModeEndToEnd, NotesGoIntoTheAlbumAndComeBackFromIt)
{
    const fs::path white = White();
    ASSERT_EQ(RunScript(kDrawing + "command 30075\nidle\ncommand 17024\nidle\nkey Return\nidle\n", white), 0);
    const fs::path album = pictures_ / "New.mab";
    ASSERT_TRUE(fs::exists(album));
    std::ifstream in(album, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("RDrwObj");
    ASSERT_NE(at, std::string::npos);
    // Three objects: a rectangle and an ellipse of 31 bytes and a line of its points.
    EXPECT_EQ(uint8_t(bytes[at + 44]), 3);

    ASSERT_EQ(RunScript(ShotStep("reopened.png"), album), 0);
    ExpectSpots(ReadPng(Shot("reopened.png")), {{10, 25, true}, {30, 25, false}, {35, 60, true}, {94, 25, true}}, kLeft,
                kTop, 1, "reopened");
}

TEST_F(DrawModeEndToEnd, SavedViewsAndFramesCarryTheNotes)
{
    const fs::path white = White();
    // At 300 % the view shows the picture's middle columns; then the whole picture as a frame.
    ASSERT_EQ(RunScript(kDrawing + "command 30075\ncommand 17014\nidle\ncommand 17315\nidle\nkey Return\nidle\n" +
                            "command 17301\nidle\nkey Return\nidle\n",
                        white),
              0);
    const fs::path view = pictures_ / "white.bmp.frame.bmp", frame = pictures_ / "white.bmp.frame-1.bmp";
    ASSERT_TRUE(fs::exists(view));
    ASSERT_TRUE(fs::exists(frame));
    const Picture whole = Converted(frame);
    ASSERT_EQ(whole.width, 100);
    ExpectSpots(whole, {{10, 25, true}, {30, 10, true}, {30, 25, false}, {35, 60, true}, {94, 25, true}, {5, 70, false}},
                0, 0, 1, "frame");
    // 300 % in the 240 pixels of the view: picture columns 10 to 89, every row.
    const Picture part = Converted(view);
    ASSERT_EQ(part.width, 80);
    ASSERT_EQ(part.height, 80);
    ExpectSpots(part, {{30, 10, true}, {35, 60, true}, {60, 25, true}, {30, 25, false}}, -10, 0, 1, "view");
}

// Save Current View of a turned, zoomed picture: every dark pixel of the notes in the view is
// dark in the saved part too, once that is turned and scaled as the view shows it.
TEST_F(DrawModeEndToEnd, SavedViewOfATurnedZoomedPictureHoldsTheNotesWhereTheViewShowsThem)
{
    const fs::path white = White();
    ASSERT_EQ(RunScript(kDrawing + "command 30075\ncommand 17016\ncommand 17008\ncommand 17008\n" + ShotStep("view.png") +
                            "command 17315\nidle\nkey Return\nidle\n",
                        white),
              0);
    const fs::path saved = pictures_ / "white.bmp.frame.bmp";
    ASSERT_TRUE(fs::exists(saved));
    const Picture view = ReadPng(Shot("view.png"));
    const Box box = FindPicture(view, Box{0, 26, 240, 26 + 268});
    ASSERT_GT(box.Width(), 100) << "the turned picture is zoomed in";
    const Picture reference = Reference(saved, "-rotate -90", box);
    int dark = 0, matched = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            if (!IsDark(view.At(x, y))) continue;
            ++dark;
            bool found = false;  // at its place or one pixel off, as the two scalings may round apart
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int rx = x - box.left + dx, ry = y - box.top + dy;
                    found = rx >= 0 && ry >= 0 && rx < reference.width && ry < reference.height &&
                            IsDark(reference.At(rx, ry));
                }
            matched += found;
        }
    EXPECT_GT(dark, 200) << "the notes are not in the view";
    EXPECT_GT(matched, dark * 97 / 100) << "the saved view lacks notes the view shows";
}

}  // namespace

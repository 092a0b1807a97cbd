/*
 * Tests NoteTransform's mapping between stored picture pixels and screen points, hit testing of
 * strokes and shapes, the way a tracked stroke sets its box, and drawing with extreme values.
 * Transform builds a scaled, turned mapping with non-zero origins over a 40 by 30 picture, and
 * Segment builds a two-point stroke. Round-trip and corner checks pin the mapping, and the hit and
 * drawing tests run the objects through it.
 */
#include "notes/note_line.h"
#include "notes/note_shape.h"
#include "notes/note_text.h"
#include "notes/note_transform.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

// Both origins are non-zero and the picture is not square, so a mapping that drops an origin or
// swaps width and height at a quarter turn lands on a wrong point.
NoteTransform Transform(int32_t rotation, float scale)
{
    NoteTransform t;
    t.screenOrigin = POINT{12, 7};
    t.imageOrigin = POINT{3, 5};
    t.scale = scale;
    t.rotation = rotation;
    t.picture = SIZE{40, 30};
    return t;
}

std::unique_ptr<NoteLine> Segment(POINT a, POINT b)
{
    auto line = std::make_unique<NoteLine>(0, kNoColour, 1);
    line->points = {a, b};
    return line;
}

}  // namespace

TEST(NoteTransform, PenPointsComeBackToTheSamePictureSpotAtEveryTurn)
{
    // Negative turns are tried beside positive ones. The points include both ends of the first
    // row, at x 0 and 39 of the 40 columns, and a point on the last row, y 29.
    for (int32_t rotation : {0, 90, 180, 270, -90, -270}) {
        for (float scale : {1.0f, 2.0f, 3.0f}) {
            const NoteTransform t = Transform(rotation, scale);
            for (POINT p : {POINT{0, 0}, POINT{39, 0}, POINT{17, 29}, POINT{20, 11}}) {
                const POINT back = t.ToImage(t.ToScreen(p));
                EXPECT_EQ(back.x, p.x) << rotation << " " << scale;
                EXPECT_EQ(back.y, p.y) << rotation << " " << scale;
            }
        }
    }
}

TEST(NoteTransform, QuarterTurnsMoveTheFirstPixelAsTheRendererDoes)
{
    NoteTransform t;
    t.picture = SIZE{40, 30};
    t.rotation = 90;
    // Turned a quarter, the picture is 30 wide and 40 high; its first stored pixel is bottom left.
    const POINT corner = t.ToScreen(POINT{0, 0});
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 39);
    t.rotation = 270;
    EXPECT_EQ(t.ToScreen(POINT{0, 0}).x, 29);
    // At 270 the 10 by 5 block becomes 5 wide and 10 high against the right edge of the 30-wide
    // turned picture: left is 30 - 5 = 25, right 30, top 0, bottom 10.
    const RECT r = t.ToScreen(POINT{0, 0}, SIZE{10, 5});
    EXPECT_EQ(r.left, 25);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 10);
}

// With the identity mapping, pens 3 and 4 pixels off a stroke hit, and so does one about 3.5 off
// the diagonal. Pens 9, 10 and about 14 off miss, as does one 5 past the end along the line.
TEST(NoteHitTest, SegmentsOfEveryDirection)
{
    const NoteTransform identity;
    struct Case {
        POINT a, b, pen;
        bool hit;
    };
    const Case cases[] = {
        {{10, 50}, {100, 50}, {50, 53}, true},    // horizontal
        {{10, 50}, {100, 50}, {50, 60}, false},
        {{10, 50}, {100, 50}, {5, 50}, false},    // beyond its end
        {{40, 10}, {40, 90}, {44, 30}, true},     // vertical
        {{40, 10}, {40, 90}, {49, 30}, false},
        {{0, 0}, {100, 100}, {50, 55}, true},     // diagonal
        {{0, 0}, {100, 100}, {50, 70}, false},
        {{0, 0}, {3, 100}, {3, 50}, true},        // steep
        {{0, 0}, {20, 0}, {20, 3}, true},         // on a corner of the stroke
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Segment(c.a, c.b)->HitTest(c.pen, identity), c.hit) << c.a.x << "," << c.a.y << " " << c.pen.x << "," << c.pen.y;
    }
}

// At scale 2 the shape's screen box is worked out first, so the probes sit one pixel inside or
// exactly on its edges; edge pixels do not count as hits.
TEST(NoteHitTest, ShapesAreHitStrictlyInsideWhereTheyAreShown)
{
    NoteShape shape(NOTE_ELLIPSE, 0, kNoColour, 1);
    shape.position = POINT{10, 10};
    shape.size = SIZE{20, 10};
    const NoteTransform t = Transform(0, 2.0f);
    const RECT r = t.ToScreen(shape.position, shape.size);
    EXPECT_TRUE(shape.HitTest(POINT{r.left + 1, r.top + 1}, t));
    EXPECT_FALSE(shape.HitTest(POINT{r.left, r.top + 1}, t));
    EXPECT_FALSE(shape.HitTest(POINT{r.right, r.bottom - 1}, t));
}

// The points span x 10 to 30 and y 40 to 60, so the box starts at (10, 40) and is 20 by 20. Points
// are kept relative to that corner: the first x is 30 - 10 = 20 and the last y is 60 - 40 = 20.
TEST(NoteLineTrack, StrokeEndsRelativeToItsTopLeft)
{
    NoteLine line(0, kNoColour, 1);
    line.Track(WM_LBUTTONDOWN, POINT{30, 40});
    line.Track(WM_MOUSEMOVE, POINT{10, 45});
    line.Track(WM_LBUTTONUP, POINT{20, 60});
    EXPECT_EQ(line.position.x, 10);
    EXPECT_EQ(line.position.y, 40);
    EXPECT_EQ(line.size.cx, 20);
    EXPECT_EQ(line.size.cy, 20);
    EXPECT_EQ(line.points[0].x, 20);
    EXPECT_EQ(line.points[2].y, 20);
}

// Every field is pushed to an INT32 limit; each object must draw, refuse a far-off pen and map to
// a screen box that stays within 16-bit coordinates.
TEST(NoteDrawing, NumbersFromAHostileRecordDrawInsideTheirLimits)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    NoteTransform t = Transform(90, 4.0f);
    NoteShape shape(NOTE_ELLIPSE, 0, RGB(1, 2, 3), INT32_MAX);
    shape.position = POINT{INT32_MIN, INT32_MIN};
    shape.size = SIZE{INT32_MAX, INT32_MAX};
    NoteLine line(0, kNoColour, INT32_MIN);
    line.position = POINT{INT32_MAX, INT32_MAX};
    line.points = {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {0, 0}};
    LOGFONT font{};
    font.lfHeight = INT32_MAX;
    NoteText text(font, 0, std::u16string(10000, u'W'));
    text.position = POINT{INT32_MIN, 5};
    NoteObject* objects[] = {&shape, &line, &text};
    for (NoteObject* object : objects) {
        object->Draw(dc, t);
        object->DrawHighlighted(dc, t);
        EXPECT_FALSE(object->HitTest(POINT{-40000, 40000}, t));
        const RECT r = t.ToScreen(object->position, object->size);
        EXPECT_GE(r.left, -32767);
        EXPECT_LE(r.bottom, 32767);
    }
    // At scale 4 a length of INT32_MAX comes back as no more than 512.
    EXPECT_LE(t.ScaleLength(INT32_MAX), 512);
    // The original bitmap goes back into the DC before the drawing bitmap is deleted, because GDI
    // does not delete a bitmap while it is selected into a DC.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

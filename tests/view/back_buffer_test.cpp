// The back buffer's drawing: every depth, the quarter turns, scaling, margins and the edges.
#include "imaging/dib_image.h"
#include "view/back_buffer.h"
#include "adjust/display_lookup_table.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Bgr {
    int b, g, r;
    bool operator==(const Bgr&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bgr& c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Bgr At(const BackBuffer& buffer, int x, int y)
{
    const BYTE* p = buffer.PictureRow(y) + x * 3;
    return {p[0], p[1], p[2]};
}

// A colour for every value a pixel can hold, different for each.
Bgr ColourOf(int value) { return {(value * 37) & 255, (value * 91 + 20) & 255, (255 - value * 13) & 255}; }

// Stores `value` at (x, y) of a bottom-up DIB, counting y from the top as the screen does.
void Put(DibImage& image, int x, int y, int value)
{
    const int depth = ImageBitsPerPixel(image);
    BYTE* row = ImageRow(image, ImageHeight(image) - 1 - y);
    if (depth == 24) {
        const Bgr c = ColourOf(value);
        row[x * 3] = BYTE(c.b);
        row[x * 3 + 1] = BYTE(c.g);
        row[x * 3 + 2] = BYTE(c.r);
    } else if (depth == 16) {
        const Bgr c = ColourOf(value);
        const unsigned v = unsigned(c.b >> 3) | (unsigned(c.g >> 3) << 5) | (unsigned(c.r >> 3) << 10);
        row[x * 2] = BYTE(v);
        row[x * 2 + 1] = BYTE(v >> 8);
    } else {
        const int perByte = 8 / depth;
        const int shift = 8 - depth * (1 + x % perByte);  // leftmost pixel in the top bits
        row[x / perByte] = BYTE(row[x / perByte] | (value << shift));
    }
}

Bgr Expected(int depth, int value)
{
    const Bgr c = ColourOf(value);
    if (depth != 16) return c;
    const auto widen = [](int v) { return ((v >> 3) << 3) | ((v >> 3) >> 2); };
    return {widen(c.b), widen(c.g), widen(c.r)};
}

// A picture of w × h whose pixel (x, y) holds a value that tells the position.
DibImage Pattern(int depth, int w, int h)
{
    DibImage image;
    std::array<RGBQUAD, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        const Bgr c = ColourOf(i);
        palette[size_t(i)] = RGBQUAD{BYTE(c.b), BYTE(c.g), BYTE(c.r), 0};
    }
    EXPECT_TRUE(CreateDib(image, depth, w, h, depth <= 8 ? palette.data() : nullptr, depth <= 8 ? 1 << depth : 0));
    const int values = depth <= 8 ? 1 << depth : 256;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(image, x, y, (x + 3 * y) % values);
    return image;
}

int ValueAt(int depth, int x, int y) { return (x + 3 * y) % (depth <= 8 ? 1 << depth : 256); }

class BackBufferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(buffer.Create(240, 320)); }
    BackBuffer buffer;
};

TEST_F(BackBufferTest, EveryDepthDrawsItsColoursOneToOne)
{
    for (int depth : {1, 2, 4, 8, 16, 24}) {
        DibImage image = Pattern(depth, 19, 5);
        buffer.SetRotation(0);
        ASSERT_TRUE(buffer.DrawImage(10, 20, 19, 5, 0, 0, 19, image.header, image.bits)) << depth;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 19; ++x)
                ASSERT_EQ(At(buffer, 10 + x, 20 + y), Expected(depth, ValueAt(depth, x, y)))
                    << "depth " << depth << " at " << x << "," << y;
        ReleaseImage(image);
    }
}

TEST_F(BackBufferTest, QuarterTurnsShowTheRightCorners)
{
    // The displayed picture at (X, Y) is the stored one at these places, turning counter-clockwise.
    constexpr int w = 7, h = 4;
    struct Case {
        int rotation;
        int (*u)(int X, int Y);
        int (*v)(int X, int Y);
    } cases[] = {
        {0, [](int X, int) { return X; }, [](int, int Y) { return Y; }},
        {90, [](int, int Y) { return w - 1 - Y; }, [](int X, int) { return X; }},
        {-270, [](int, int Y) { return w - 1 - Y; }, [](int X, int) { return X; }},
        {180, [](int X, int) { return w - 1 - X; }, [](int, int Y) { return h - 1 - Y; }},
        {270, [](int, int Y) { return Y; }, [](int X, int) { return h - 1 - X; }},
        {-90, [](int, int Y) { return Y; }, [](int X, int) { return h - 1 - X; }},
    };
    DibImage image = Pattern(24, w, h);
    for (const Case& c : cases) {
        const bool turned = c.rotation % 180 != 0;
        const int dw = turned ? h : w, dh = turned ? w : h;
        buffer.SetRotation(c.rotation);
        ASSERT_TRUE(buffer.DrawImage(0, 0, dw, dh, 0, 0, dw, image.header, image.bits));
        for (int Y = 0; Y < dh; ++Y)
            for (int X = 0; X < dw; ++X)
                ASSERT_EQ(At(buffer, X, Y), ColourOf(ValueAt(24, c.u(X, Y), c.v(X, Y))))
                    << "rotation " << c.rotation << " at " << X << "," << Y;
    }
    // Rotation 90: the stored top-right corner shows at the top-left of the window.
    buffer.SetRotation(90);
    buffer.DrawImage(0, 0, h, w, 0, 0, h, image.header, image.bits);
    EXPECT_EQ(At(buffer, 0, 0), ColourOf(ValueAt(24, w - 1, 0)));
    buffer.SetRotation(270);
    buffer.DrawImage(0, 0, h, w, 0, 0, h, image.header, image.bits);
    EXPECT_EQ(At(buffer, 0, 0), ColourOf(ValueAt(24, 0, h - 1)));
    ReleaseImage(image);
}

TEST_F(BackBufferTest, HalvingTakesEverySecondPixelOfTheVisiblePart)
{
    DibImage image = Pattern(8, 64, 64);
    // Displayed part from (10, 4), 40 pixels wide, into 20 × 10.
    ASSERT_TRUE(buffer.DrawImage(5, 5, 20, 10, 10, 4, 40, image.header, image.bits));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(At(buffer, 5 + x, 5 + y), ColourOf(ValueAt(8, 10 + 2 * x, 4 + 2 * y)));
    ReleaseImage(image);
}

TEST_F(BackBufferTest, MarginsAroundANarrowPicture)
{
    const RECT client{0, 0, 240, 268};
    const RECT destination{70, 84, 170, 184};
    buffer.FillArea(RGB(0, 0, 0), client);
    buffer.FillMargins(RGB(10, 20, 30), destination, client);
    const Bgr margin{30, 20, 10}, untouched{0, 0, 0};
    EXPECT_EQ(At(buffer, 69, 100), margin);
    EXPECT_EQ(At(buffer, 70, 100), untouched);
    EXPECT_EQ(At(buffer, 169, 183), untouched);
    EXPECT_EQ(At(buffer, 170, 100), margin);
    EXPECT_EQ(At(buffer, 100, 83), margin);
    EXPECT_EQ(At(buffer, 100, 184), margin);
    EXPECT_EQ(At(buffer, 239, 267), margin);
    EXPECT_EQ(At(buffer, 100, 268), untouched) << "nothing below the client";
}

TEST_F(BackBufferTest, EdgesDrawNothingOrOnlyWhatFits)
{
    DibImage image = Pattern(24, 16, 16);
    buffer.FillArea(RGB(1, 2, 3), RECT{0, 0, 240, 320});
    EXPECT_FALSE(buffer.DrawImage(0, 0, 0, 10, 0, 0, 16, image.header, image.bits));
    EXPECT_FALSE(buffer.DrawImage(0, 0, 10, 0, 0, 0, 16, image.header, image.bits));
    EXPECT_FALSE(buffer.DrawImage(0, 0, 10, 10, 0, 0, 0, image.header, image.bits));
    EXPECT_FALSE(buffer.DrawImage(240, 0, 10, 10, 0, 0, 16, image.header, image.bits));
    EXPECT_EQ(At(buffer, 0, 0), (Bgr{3, 2, 1}));
    // A destination running past the buffer (a client larger than the screen) is cut.
    ASSERT_TRUE(buffer.DrawImage(232, 312, 16, 16, 0, 0, 16, image.header, image.bits));
    EXPECT_EQ(At(buffer, 239, 319), ColourOf(ValueAt(24, 7, 7)));
    buffer.FillArea(RGB(9, 9, 9), RECT{-50, -50, 500, 500});
    EXPECT_EQ(At(buffer, 239, 319), (Bgr{9, 9, 9}));
    ReleaseImage(image);

    DibImage wide;
    ASSERT_TRUE(CreateDib(wide, 32, 4, 4));
    EXPECT_FALSE(buffer.DrawImage(0, 0, 4, 4, 0, 0, 4, wide.header, wide.bits)) << "32 bits are not drawn";
    ReleaseImage(wide);
}

TEST_F(BackBufferTest, ChannelsGoThroughTheDisplayTable)
{
    DibImage image = Pattern(24, 4, 1);
    DisplayLookup& table = DisplayLookupTable();
    const DisplayLookup saved = table;
    for (int i = 0; i < 256; ++i) table[size_t(i)] = BYTE(255 - i);
    buffer.DrawImage(0, 0, 4, 1, 0, 0, 4, image.header, image.bits);
    table = saved;
    const Bgr c = ColourOf(ValueAt(24, 2, 0));
    EXPECT_EQ(At(buffer, 2, 0), (Bgr{255 - c.b, 255 - c.g, 255 - c.r}));
    ReleaseImage(image);
}

}  // namespace

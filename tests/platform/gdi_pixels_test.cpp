#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A DIB section in a memory DC, bottom-up, with a grey-ramp palette for palette depths.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    Canvas(int width, int height, int bpp)
    {
        struct { BITMAPINFOHEADER h; RGBQUAD colours[256]; } info{};
        info.h = {40, width, height, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
        const int n = bpp <= 8 ? 1 << bpp : 0;
        for (int i = 0; i < n; ++i) {
            const BYTE v = BYTE(i * 255 / (n - 1));
            info.colours[i] = RGBQUAD{v, v, v, 0};
        }
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    std::vector<COLORREF> Row(int y, int from, int to) const
    {
        std::vector<COLORREF> out;
        for (int x = from; x < to; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
};

constexpr COLORREF W = RGB(255, 255, 255), K = RGB(0, 0, 0);

TEST(GdiPixels, FillRectIsExactAndExcludesRightAndBottomAtEveryDepth)
{
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        Canvas c(8, 4, bpp);
        RECT all{0, 0, 8, 4};
        FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT r{2, 1, 5, 3};
        FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(c.Row(0, 0, 8), (std::vector<COLORREF>{W, W, W, W, W, W, W, W}));
        EXPECT_EQ(c.Row(1, 0, 8), (std::vector<COLORREF>{W, W, K, K, K, W, W, W}));
        EXPECT_EQ(c.Row(3, 0, 8), (std::vector<COLORREF>{W, W, W, W, W, W, W, W}));
        EXPECT_EQ(GetPixel(c.dc, 8, 0), CLR_INVALID);
    }
    // Bottom-up storage: logical row 0 is the last row in memory.
    Canvas c(4, 2, 24);
    SetPixel(c.dc, 0, 0, RGB(1, 2, 3));
    const BYTE* lastRow = c.bits + DibStride(4, 24);
    EXPECT_EQ(lastRow[0], 3);
    EXPECT_EQ(lastRow[1], 2);
    EXPECT_EQ(lastRow[2], 1);
}

TEST(GdiPixels, ScreenColoursRoundTripThroughFiveSixFive)
{
    HDC screen = GetDC(nullptr);
    struct Case { COLORREF in, out; };
    for (Case k : {Case{RGB(255, 255, 255), RGB(255, 255, 255)}, Case{RGB(0, 0, 0), RGB(0, 0, 0)},
                   Case{RGB(255, 0, 0), RGB(255, 0, 0)}, Case{RGB(0, 128, 128), RGB(0, 130, 132)},
                   Case{RGB(7, 3, 7), RGB(0, 0, 0)}}) {
        EXPECT_EQ(SetPixel(screen, 0, 0, k.in), k.out);
        EXPECT_EQ(GetPixel(screen, 0, 0), k.out);
    }
    ReleaseDC(nullptr, screen);
}

// A 24-bit picture copied to the screen lands as the nearest 5-6-5 colours, clipped at the
// screen's edge, exactly as pixel by pixel.
TEST(GdiPixels, TwentyFourBitCopiesToTheScreenKeepTheNearestColours)
{
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(0, 128, 128), RGB(7, 3, 7), RGB(200, 100, 50)};
    Canvas picture(4, 1, 24);
    for (int x = 0; x < 4; ++x) SetPixel(picture.dc, x, 0, colours[x]);
    HDC screen = GetDC(nullptr);
    BitBlt(screen, 238, 5, 4, 1, picture.dc, 0, 0, SRCCOPY);
    for (int x = 0; x < 2; ++x) {
        const COLORREF expected = SetPixel(screen, 0, 0, colours[x]);  // the colour the screen can hold
        EXPECT_EQ(GetPixel(screen, 238 + x, 5), expected) << x;
    }
    ReleaseDC(nullptr, screen);
}

TEST(GdiPixels, StretchBltPicksNearestSourcePixels)
{
    Canvas source(4, 1, 24);
    const COLORREF colours[4] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
    for (int x = 0; x < 4; ++x) SetPixel(source.dc, x, 0, colours[x]);
    struct Case { int width; std::vector<int> picks; };
    for (const Case& k : {Case{8, {0, 0, 1, 1, 2, 2, 3, 3}}, Case{2, {0, 2}}, Case{3, {0, 1, 2}}, Case{-4, {3, 2, 1, 0}}}) {
        Canvas dest(8, 1, 24);
        const int x = k.width < 0 ? -k.width : 0;
        StretchBlt(dest.dc, x, 0, k.width, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
        std::vector<COLORREF> expected;
        for (int i : k.picks) expected.push_back(colours[i]);
        EXPECT_EQ(dest.Row(0, 0, int(k.picks.size())), expected) << "width " << k.width;
    }
}

TEST(GdiPixels, BitBltBetweenDepthsAndOverlappingSelfCopies)
{
    Canvas grey(4, 1, 8);
    for (int x = 0; x < 4; ++x) SetPixel(grey.dc, x, 0, RGB(x * 85, x * 85, x * 85));
    Canvas colour(4, 1, 24);
    BitBlt(colour.dc, 0, 0, 4, 1, grey.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.Row(0, 0, 4), (std::vector<COLORREF>{RGB(0, 0, 0), RGB(85, 85, 85), RGB(170, 170, 170), W}));
    // Scrolling within one bitmap reads the picture as it was.
    BitBlt(colour.dc, 1, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.Row(0, 0, 4), (std::vector<COLORREF>{K, K, RGB(85, 85, 85), RGB(170, 170, 170)}));
    // Raster operations on the destination.
    BitBlt(colour.dc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS);
    BitBlt(colour.dc, 1, 0, 1, 1, nullptr, 0, 0, DSTINVERT);
    EXPECT_EQ(colour.Row(0, 0, 2), (std::vector<COLORREF>{W, W}));
}

TEST(GdiPixels, StretchDIBitsCountsBottomUpRowsFromTheBottom)
{
    // 2 × 2 24-bit bottom-up: first stored row is the bottom one.
    BYTE bits[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
    BITMAPINFO info{};
    info.bmiHeader = {40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    Canvas dest(2, 2, 24);
    StretchDIBits(dest.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(dest.Row(0, 0, 2), (std::vector<COLORREF>{RGB(0, 0, 255), W}));
    EXPECT_EQ(dest.Row(1, 0, 2), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0)}));
    Canvas top(1, 1, 24);
    StretchDIBits(top.dc, 0, 0, 1, 1, 0, 1, 1, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY);  // row 1 from the bottom
    EXPECT_EQ(GetPixel(top.dc, 0, 0), RGB(0, 0, 255));
}

TEST(GdiPixels, ShapesUsePenForTheEdgeAndBrushInside)
{
    Canvas c(6, 5, 24);
    RECT all{0, 0, 6, 5};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    Rectangle(c.dc, 0, 0, 5, 4);
    constexpr COLORREF R = RGB(255, 0, 0);
    EXPECT_EQ(c.Row(0, 0, 6), (std::vector<COLORREF>{K, K, K, K, K, W}));
    EXPECT_EQ(c.Row(1, 0, 6), (std::vector<COLORREF>{K, R, R, R, K, W}));
    EXPECT_EQ(c.Row(3, 0, 6), (std::vector<COLORREF>{K, K, K, K, K, W}));
    EXPECT_EQ(c.Row(4, 0, 6), (std::vector<COLORREF>(6, W)));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);

    // Lines leave out their end point; an inverting pen drawn twice restores the picture.
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(c.dc, 0, 2, nullptr);
    LineTo(c.dc, 4, 2);
    EXPECT_EQ(c.Row(2, 0, 6), (std::vector<COLORREF>{K, K, K, K, W, W}));
    SetROP2(c.dc, R2_NOT);
    MoveToEx(c.dc, 0, 2, nullptr);
    LineTo(c.dc, 6, 2);
    EXPECT_EQ(c.Row(2, 0, 6), (std::vector<COLORREF>{W, W, W, W, K, K}));
    MoveToEx(c.dc, 0, 2, nullptr);
    LineTo(c.dc, 6, 2);
    EXPECT_EQ(c.Row(2, 0, 6), (std::vector<COLORREF>{K, K, K, K, W, W}));
    SetROP2(c.dc, R2_COPYPEN);

    // The focus rectangle is an inverting dotted frame: twice leaves nothing.
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawFocusRect(c.dc, &all);
    EXPECT_EQ(c.Row(0, 0, 6), (std::vector<COLORREF>{K, W, K, W, K, W}));
    DrawFocusRect(c.dc, &all);
    EXPECT_EQ(c.Row(0, 0, 6), (std::vector<COLORREF>(6, W)));
}

TEST(GdiPixels, EllipseIsSymmetricAndInsideItsBox)
{
    Canvas c(12, 12, 24);
    RECT all{0, 0, 12, 12};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(c.dc, 1, 1, 11, 11);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(GetPixel(c.dc, x, y), GetPixel(c.dc, 11 - x, y)) << x << "," << y;
            EXPECT_EQ(GetPixel(c.dc, x, y), GetPixel(c.dc, x, 11 - y)) << x << "," << y;
            const bool border = x == 0 || y == 0 || x == 11 || y == 11;
            if (border) {
                EXPECT_TRUE(GetPixel(c.dc, x, y) == W) << x << "," << y;
            }
        }
    EXPECT_EQ(GetPixel(c.dc, 6, 6), K);
    EXPECT_EQ(GetPixel(c.dc, 1, 1), W);  // corners stay outside
}

TEST(GdiPixels, PatternBrushTilesFromTheBrushOrigin)
{
    Canvas pattern(2, 2, 24);
    SetPixel(pattern.dc, 0, 0, K);
    SetPixel(pattern.dc, 1, 0, W);
    SetPixel(pattern.dc, 0, 1, W);
    SetPixel(pattern.dc, 1, 1, K);
    HBRUSH brush = CreatePatternBrush(pattern.bitmap);
    Canvas c(4, 2, 24);
    RECT all{0, 0, 4, 2};
    FillRect(c.dc, &all, brush);
    EXPECT_EQ(c.Row(0, 0, 4), (std::vector<COLORREF>{K, W, K, W}));
    EXPECT_EQ(c.Row(1, 0, 4), (std::vector<COLORREF>{W, K, W, K}));
    DeleteObject(brush);
}

TEST(GdiPixels, ObjectsSelectedOrStockAreNotFreed)
{
    Canvas c(2, 2, 24);
    EXPECT_FALSE(DeleteObject(c.bitmap));  // still selected
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObject(c.bitmap, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    LOGFONT lf{};
    EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), 92);
}

}  // namespace

namespace {

TEST(GdiDevices, DisplayAndDriverContextsDrawWhereTheyShould)
{
    HDC display = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(display);
    EXPECT_EQ(GetDeviceCaps(display, HORZRES), 240);
    EXPECT_EQ(GetDeviceCaps(display, VERTRES), 320);
    EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 16);
    SetPixel(display, 3, 4, RGB(255, 0, 0));
    // Reading the display back into a memory bitmap.
    Canvas copy(8, 8, 24);
    BitBlt(copy.dc, 0, 0, 8, 8, display, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(copy.dc, 3, 4), RGB(255, 0, 0));
    DeleteDC(display);

    EXPECT_EQ(CreateDC(u"NoSuchCard.dll", nullptr, nullptr, nullptr), nullptr);
    static DibSection* target = nullptr;
    static int presented = 0;
    RegisterDisplayDriver(u"TestCard.dll", [](DisplayDriverSurface& s) {
        BITMAPINFO info{};
        info.bmiHeader = {40, 64, -48, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        target = DibSectionFromHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0));
        s.width = 64;
        s.height = 48;
        s.target = target;
        s.present = [](const RECT&) { ++presented; };
        return true;
    });
    HDC card = CreateDC(u"testcard.DLL", nullptr, nullptr, nullptr);
    ASSERT_TRUE(card);
    EXPECT_EQ(GetDeviceCaps(card, HORZRES), 64);
    RECT r{0, 0, 64, 48};
    FillRect(card, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(target->bits.data()[0], 255);
    EXPECT_EQ(presented, 1);
    DeleteDC(card);
    DeleteObject(target);
}

}  // namespace

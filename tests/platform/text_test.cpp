#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct TextCanvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    TextCanvas(int width, int height)
    {
        BITMAPINFO info{};
        info.bmiHeader = {40, width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~TextCanvas()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // The bounding box of everything not white.
    RECT Ink() const
    {
        RECT r{1 << 20, 1 << 20, -1, -1};
        BITMAP bm;
        GetObject(bitmap, sizeof bm, &bm);
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

HFONT Font(int height, int weight, bool italic = false)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    std::memcpy(lf.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
    return CreateFontIndirect(&lf);
}

TEST(Text, FontsAreAvailable)
{
    char message[256];
    EXPECT_TRUE(CheckFontsAvailable(message, sizeof message)) << message;
}

TEST(Text, MeasuringGrowsWithLengthSizeAndWeight)
{
    TextCanvas c(10, 10);
    HFONT small = Font(-9, FW_NORMAL), large = Font(-18, FW_NORMAL), bold = Font(-9, FW_BOLD);
    SIZE a, b, big, heavy, empty;
    SelectObject(c.dc, small);
    GetTextExtentPoint32(c.dc, u"Nimbalo", 7, &a);
    GetTextExtentPoint32(c.dc, u"Nimbalo viewer", 14, &b);
    GetTextExtentPoint32(c.dc, u"", 0, &empty);
    SelectObject(c.dc, large);
    GetTextExtentPoint32(c.dc, u"Nimbalo", 7, &big);
    SelectObject(c.dc, bold);
    GetTextExtentPoint32(c.dc, u"Nimbalo", 7, &heavy);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    EXPECT_GT(a.cx, 20);
    EXPECT_GT(b.cx, a.cx);
    EXPECT_EQ(empty.cx, 0);
    EXPECT_GT(big.cx, a.cx * 3 / 2);
    EXPECT_GT(big.cy, a.cy);
    EXPECT_GT(heavy.cx, a.cx);
    EXPECT_GE(a.cy, 9);
    int fit = 0;
    int widths[7];
    SelectObject(c.dc, small);
    GetTextExtentExPoint(c.dc, u"Nimbalo", 7, a.cx / 2, &fit, widths, &empty);
    EXPECT_GT(fit, 0);
    EXPECT_LT(fit, 7);
    EXPECT_EQ(widths[6], a.cx);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : {small, large, bold}) DeleteObject(f);
}

TEST(Text, DrawTextAlignsWrapsAndMeasures)
{
    TextCanvas c(120, 60);
    SetBkMode(c.dc, TRANSPARENT);
    const RECT box{10, 10, 110, 50};
    struct Case { UINT format; bool left, right, centred, middle; };
    for (Case k : {Case{DT_LEFT | DT_SINGLELINE, true, false, false, false}, Case{DT_RIGHT | DT_SINGLELINE, false, true, false, false},
                   Case{DT_CENTER | DT_SINGLELINE | DT_VCENTER, false, false, true, true}}) {
        TextCanvas t(120, 60);
        SetBkMode(t.dc, TRANSPARENT);
        RECT r = box;
        DrawText(t.dc, u"Hi", -1, &r, k.format);
        const RECT ink = t.Ink();
        ASSERT_GE(ink.right, 0);
        if (k.left) {
            EXPECT_TRUE(ink.left <= 13);
        }
        if (k.right) {
            EXPECT_TRUE(ink.right >= 107);
        }
        if (k.centred) {
            EXPECT_TRUE(std::abs((ink.left + ink.right) / 2 - 60) <= 2);
        }
        if (k.middle) {
            EXPECT_TRUE(std::abs((ink.top + ink.bottom) / 2 - 30) <= 3);
        }
        EXPECT_GE(ink.left, box.left);
        EXPECT_LE(ink.right, box.right);
    }
    RECT calc{0, 0, 60, 0};
    const int height = DrawText(c.dc, u"one two three four five", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    SIZE line;
    GetTextExtentPoint32(c.dc, u"x", 1, &line);
    EXPECT_GE(height, 3 * line.cy);
    EXPECT_EQ(calc.bottom, height);
    EXPECT_EQ(calc.right, 60);
    RECT single{0, 0, 0, 0};
    DrawText(c.dc, u"&File", -1, &single, DT_CALCRECT | DT_SINGLELINE);
    SIZE file;
    GetTextExtentPoint32(c.dc, u"File", 4, &file);
    EXPECT_EQ(single.right, file.cx);  // the prefix mark is not drawn
    // Clipped to its rectangle.
    RECT tiny{0, 0, 5, 5};
    TextCanvas t(40, 20);
    DrawText(t.dc, u"Wide text", -1, &tiny, DT_SINGLELINE);
    EXPECT_LE(t.Ink().right, 5);
}

}  // namespace

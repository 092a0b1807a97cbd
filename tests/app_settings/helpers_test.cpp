#include "framework/colour_palette.h"
#include "framework/format_file_time.h"
#include "platform/system/wide_format.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FormatFileTime, ShortDateAndTimeOfDay)
{
    EXPECT_EQ(FormatFileTime({0, 0}, true), u"");
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("LC_ALL", "C", 1);
    SYSTEMTIME t{2024, 2, 0, 29, 23, 7, 30, 0};
    FILETIME time;
    ASSERT_TRUE(SystemTimeToFileTime(&t, &time));
    EXPECT_EQ(FormatFileTime(time, false), u"02/29/24");
    EXPECT_EQ(FormatFileTime(time, true), u"02/29/24 23:07");
    unsetenv("LC_ALL");
    unsetenv("TZ");
    tzset();
}

TEST(ColourPalette, FortySevenSwatchesInSixRows)
{
    EXPECT_EQ(PaletteColours().front(), 0x000000u);
    EXPECT_EQ(PaletteColours()[7], 0x8080FFu);
    EXPECT_EQ(PaletteColours().back(), 0x800040u);
    EXPECT_EQ(kPaletteWidth, 142);
    EXPECT_EQ(kPaletteHeight, 106);
    RECT last = SwatchRect(46);
    EXPECT_EQ(last.left, 2 + 6 * 17);
    EXPECT_EQ(last.top, 2 + 5 * 17);
    EXPECT_EQ(last.right - last.left, 15);
    EXPECT_EQ(SwatchAt({2, 2}), 0);
    EXPECT_EQ(SwatchAt({17, 2}), -1) << "the gap between swatches";
    EXPECT_EQ(SwatchAt({19, 19}), 9);
    EXPECT_EQ(SwatchAt({last.left + 1, last.top + 1}), 46);
    EXPECT_EQ(SwatchAt({2 + 7 * 17, 2 + 5 * 17}), -1) << "no 48th colour";
    POINT left = PalettePosition({10, 100, 60, 120}, 240);
    EXPECT_EQ(left.x, 10);
    EXPECT_EQ(left.y, 120);
    POINT right = PalettePosition({180, 100, 230, 120}, 240);
    EXPECT_EQ(right.x, 230 - 142) << "opens leftwards near the right edge";
}

TEST(WideFormat, PrintfConversions)
{
    EXPECT_EQ(FormatWide(u"%s %dMB", u"Total", 123), u"Total 123MB");
    EXPECT_EQ(FormatWide(u"sshot%03u.bmp", 7u), u"sshot007.bmp");
    EXPECT_EQ(FormatWide(u"%02d:%02d:%02d", 1, 2, 5), u"01:02:05");
    EXPECT_EQ(FormatWide(u"%.1fMB of %.1fMB %s", 1.25, 64.0, u"free"), u"1.2MB of 64.0MB free");
    EXPECT_EQ(FormatWide(u"Driver Error %x", 0x1f), u"Driver Error 1f");
    EXPECT_EQ(FormatWide(u"%d%%", 57), u"57%");
    EXPECT_EQ(FormatWide(u"%c|%-4s|%4s|", u'A', u"ab", u"cd"), u"A|ab  |  cd|");
    EXPECT_EQ(FormatWide(u"%hs", "narrow"), u"narrow");
    EXPECT_EQ(FormatWide(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    char16_t small[6];
    EXPECT_EQ(FormatWideInto(small, 6, u"%d", 1234567), -1);
    EXPECT_EQ(std::u16string(small), u"12345");
}

}  // namespace

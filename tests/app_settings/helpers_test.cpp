#include "framework/colour_palette.h"
#include "framework/format_file_time.h"
#include "framework/join_path.h"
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

TEST(JoinPath, AbsoluteNamesStandAndFoldersGetOneBackslash)
{
    struct Case {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* joined;
    } cases[] = {
        {u"\\My Documents", u"a.jpg", u"\\My Documents\\a.jpg"},
        {u"\\My Documents\\", u"a.jpg", u"\\My Documents\\a.jpg"},
        {u"\\", u"Temp", u"\\Temp"},
        {u"", u"a.jpg", u"a.jpg"},
        {u"\\My Documents", u"\\Temp\\b.wav", u"\\Temp\\b.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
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
    POINT left = PalettePosition({10, 100, 60, 120}, 240, 320);
    EXPECT_EQ(left.x, 10);
    EXPECT_EQ(left.y, 120);
    POINT right = PalettePosition({180, 100, 230, 120}, 240, 320);
    EXPECT_EQ(right.x, 230 - 142) << "opens leftwards near the right edge";
    POINT low = PalettePosition({10, 250, 60, 270}, 240, 320);
    EXPECT_EQ(low.y, 250 - 106) << "opens upwards near the bottom";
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

#include "framework/error_box.h"
#include "platform/system/control_panel.h"
#include "platform/system/resources.h"
#include "platform/system/system_info.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::u16string Texts(HINSTANCE instance, UINT caption, UINT message, std::u16string* captionOut, ...)
{
    va_list args;
    va_start(args, captionOut);
    std::u16string text;
    ErrorBoxTexts(instance, caption, message, args, &text, captionOut);
    va_end(args);
    return text;
}

TEST(ErrorBoxTexts, FormatsTheMessageAndFallsBackToError)
{
    static const ResourceModule module{{{412, u"ERROR"}, {900, u"Cannot open %s (%d)"}, {901, u"Album"}, {902, u""}},
                                       {}, {}, {}, {}, {}};
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t(0x4242));
    RegisterResourceModule(instance, &module);
    std::u16string caption;
    EXPECT_EQ(Texts(instance, 0, 900, &caption, u"beach.jpg", 7), u"Cannot open beach.jpg (7)");
    EXPECT_EQ(caption, u"ERROR");
    Texts(instance, 901, 900, &caption, u"x", 1);
    EXPECT_EQ(caption, u"Album");
    Texts(instance, 902, 900, &caption, u"x", 1);
    EXPECT_EQ(caption, u"ERROR") << "an empty caption string";
    HINSTANCE unknown = reinterpret_cast<HINSTANCE>(uintptr_t(0x4343));
    EXPECT_EQ(Texts(unknown, 5, 6, &caption), u"");
    EXPECT_EQ(caption, u"ERROR") << "the literal when not even string 412 exists";
}

TEST(ControlPanel, BatteryAndMemoryPages)
{
    auto folder = std::filesystem::temp_directory_path() / ("nimbalo-cpl-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "BAT1");
    std::ofstream(folder / "BAT1" / "type") << "Battery\n";
    std::ofstream(folder / "BAT1" / "status") << "Discharging\n";
    std::ofstream(folder / "BAT1" / "capacity") << "80\n";
    std::ofstream(folder / "BAT1" / "charge_now") << "1000000\n";
    std::ofstream(folder / "BAT1" / "current_now") << "1000000\n";
    SetPowerSupplyFolder(folder.string());
    auto power = ControlPanelLines(u"cplmain.cpl 3,0");
    ASSERT_EQ(power.size(), 3u);
    EXPECT_EQ(power[1], u"Main battery: 80% (high)");
    EXPECT_EQ(power[2], u"Remaining: 01:00:00");
    std::filesystem::remove_all(folder / "BAT1");
    power = ControlPanelLines(u"cplmain.cpl 3,0");
    EXPECT_EQ(power.back(), u"Main battery: none (AC, no battery)");
    SetPowerSupplyFolder("/sys/class/power_supply");
    std::filesystem::remove_all(folder);

    auto memory = ControlPanelLines(u"cplmain.cpl 4,0");
    ASSERT_EQ(memory.size(), 4u);
    EXPECT_EQ(memory[0].rfind(u"Storage free: ", 0), 0u);
    EXPECT_TRUE(ControlPanelLines(u"cplmain.cpl 9,0").empty());
    EXPECT_FALSE(ShowControlPanel(u"other.cpl"));
}

}  // namespace

// The Options sheet in the real program: every control of the General, Slides and Thumbnails
// pages reaches the registry file on OK, Cancel changes nothing, and values edited out of range
// in the registry file come back fixed.
#include "end_to_end_support.h"

#include "framework/colour_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kViewTop = 26;

class OptionsEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        picture_ = home_ / "small.bmp";
        const std::string command = "convert -size 40x40 xc:'rgb(200,30,30)' -type TrueColor 'BMP3:" + picture_.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    int RunScript(const std::string& steps) const
    {
        return Run("--headless --script '" + Script("idle\n" + steps + "quit\n").string() + "' '" + picture_.string() + "'");
    }
    std::string ShotStep(const std::string& name) const { return "idle\nshot " + Shot(name).string() + "\n"; }

    // A number of the Options key as the registry file holds it; -1 when it is not there.
    long long Stored(const std::string& name) const
    {
        const std::string text = RegistryText(), key = "\"" + name + "\"=bin32:";
        const size_t at = text.find(key);
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size()));
    }

    fs::path picture_;
};

// Taps on the pages; the tabs are along the bottom, OK and Cancel at the top right.
const std::string kOpen = "command 17020\nidle\n";
const std::string kSlidesTab = "tap 53 282\nidle\n", kThumbnailsTab = "tap 95 282\nidle\n";
const std::string kAssociationsTab = "tap 146 282\nidle\n", kCleanerTab = "tap 195 282\nidle\n";
const std::string kCancel = "tap 213 37\nidle\n";

// General: "Landscape mode" from the list, auto-zoom off, both memory options and the dithering
// on, the tenth colour of the palette (which opens above the button).
const std::string kGeneralChanges = "tap 100 83\nidle\ntap 100 118\ntap 25 107\ntap 25 149\ntap 25 170\ntap 25 212\n"
                                    "tap 115 257\nidle\ntap 120 170\nidle\n";
// Thumbnails: "On the left side", then hidden.
const std::string kThumbnailChanges = "tap 140 183\nidle\ntap 140 218\nidle\ntap 25 84\n";
// Slides: repeat on, full screen and the page before the show off, "Random"; the preload typed as
// 50 and the delay as 0 (the input panel then covers the lower half).
const std::string kSlidesChanges = "tap 25 135\ntap 25 156\ntap 25 206\ntap 140 110\nidle\ntap 140 160\nidle\n"
                                   "tap 120 257\nkey End\nkey Back\nkey Back\nkey Back\nkey Back\ntext \"50\"\n"
                                   "tap 115 84\nkey End\nkey Back\ntext \"0\"\n";

TEST_F(OptionsEndToEnd, EveryControlReachesTheRegistryOnOk)
{
    ASSERT_EQ(RunScript(kOpen + ShotStep("general.png") + kGeneralChanges + kThumbnailsTab + ShotStep("thumbnails.png") +
                        kThumbnailChanges + ShotStep("hidden.png") + kSlidesTab + ShotStep("slides.png") + kSlidesChanges +
                        "key Return\n" + ShotStep("accepted.png")),
              0);
    const struct {
        const char* name;
        long long value;
    } expected[] = {
        {"LandscapeMode", 1}, {"AutoZoomToFit", 0}, {"NotLoadInBkg", 1}, {"NotCacheImage", 1},
        {"iPaqOptimization", 1}, {"BkgColor", PaletteColours()[9]}, {"PrevPosition", 1}, {"PrevHideBar", 1},
        {"PrevVertScroller", 1}, {"PrevFileName", 1}, {"PrevSynchronice", 1}, {"SlideRepeat", 1},
        {"SlideInFullScreen", 0}, {"WndOnStartSlides", 0}, {"SlideDirection", 2}, {"SlideDelay", 1},
        {"HTTPPreload", 100}, {"LoadInReducedSize", 0},
    };
    for (const auto& e : expected) EXPECT_EQ(Stored(e.name), e.value) << e.name;

    // Hiding the strip greys its other controls at once.
    const Picture shown = ReadPng(Shot("thumbnails.png")), hidden = ReadPng(Shot("hidden.png"));
    EXPECT_GT(Differences(shown, hidden, 40, 95, 200, 195), 200);
    // Accepted: the strip has gone, the picture sits on the new background, turned a quarter.
    const Picture accepted = ReadPng(Shot("accepted.png"));
    const COLORREF colour = PaletteColours()[9];
    const Rgb background{int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
    EXPECT_TRUE(Near(accepted.At(5, kViewTop + 5), background));
    EXPECT_TRUE(Near(accepted.At(120, 100), background)) << "no strip at the top";
}

TEST_F(OptionsEndToEnd, CancelChangesNothing)
{
    PresetOptions({{"SlideDelay", 7}, {"PrevPosition", 2}, {"BkgColor", 0x00404040}});
    ASSERT_EQ(RunScript(ShotStep("before.png") + kOpen + kGeneralChanges + kThumbnailsTab + kThumbnailChanges +
                        kSlidesTab + "tap 25 135\ntap 140 110\nidle\ntap 140 160\nidle\n" + kCancel + ShotStep("after.png")),
              0);
    EXPECT_EQ(Differences(ReadPng(Shot("before.png")), ReadPng(Shot("after.png")), 0, kViewTop, 240, 294), 0);
    EXPECT_EQ(Stored("SlideDelay"), 7);
    EXPECT_EQ(Stored("PrevPosition"), 2);
    EXPECT_EQ(Stored("BkgColor"), 0x00404040);
    EXPECT_EQ(Stored("LandscapeMode"), 0);
    EXPECT_EQ(Stored("AutoZoomToFit"), 1);
    EXPECT_EQ(Stored("PrevHideBar"), 0);
    EXPECT_EQ(Stored("SlideRepeat"), 0);
    EXPECT_EQ(Stored("SlideDirection"), 0);
}

// Numbers edited by hand beyond what the lists and fields offer come back as the first line or
// the nearest allowed value, and the sheet shows them so.
TEST_F(OptionsEndToEnd, OutOfRangeValuesAreFixedUp)
{
    PresetOptions({{"SlideDirection", 9}, {"PrevPosition", 7}, {"LandscapeMode", 7}, {"HTTPPreload", 5}, {"SlideDelay", 0}});
    ASSERT_EQ(RunScript(kOpen + kSlidesTab + ShotStep("slides.png") + "tap 163 37\nidle\n"), 0);
    EXPECT_EQ(Stored("SlideDirection"), 0);
    EXPECT_EQ(Stored("PrevPosition"), 0);
    EXPECT_EQ(Stored("LandscapeMode"), 0);
    EXPECT_EQ(Stored("HTTPPreload"), 100);
    // Typing a number too large for any field keeps it at its largest, never a wrapped small one.
    ASSERT_EQ(RunScript(kOpen + kSlidesTab + "tap 120 257\nkey End\nkey Back\nkey Back\nkey Back\ntext \"99999\"\n"
                                             "tap 115 84\nkey End\nkey Back\ntext \"99999999999\"\nkey Return\nidle\n"),
              0);
    EXPECT_EQ(Stored("HTTPPreload"), 10000);
    EXPECT_EQ(Stored("SlideDelay"), 4294967295LL);
}

}  // namespace

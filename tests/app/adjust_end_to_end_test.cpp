// The adjustment dialogs in the real program, driven by the pen and the keys: contrast and
// brightness on the view (OK, Cancel, Original, another picture), and window/level, palette,
// Negative, Auto, Original and Close through Adjust Colors, compared with the mapping computed
// here; a 1-bit picture is refused.
#include "end_to_end_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kViewTop = 26;
// Stripes of 50, 100, 150 and 200, each 60 pixels wide: their middles on the screen.
constexpr int kStripeX[4] = {30, 90, 150, 210};
constexpr int kMiddleY = kViewTop + 134;

// The screen has 5-6-5 pixels: a channel is known to within its lost low bits.
bool NearOnScreen(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 8; }

std::string Describe(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// Contrast stretches around 128, brightness then blends towards white or black.
int Adjusted(int v, int contrast, int brightness)
{
    const int share = std::abs(brightness);
    const int times10000 = ((v - 128) * (contrast + 100) + 12800) * (100 - share) + (brightness > 0 ? 25500 * share : 0);
    return std::clamp(times10000 / 10000, 0, 255);
}

// The window: below centre - width / 2 black, from centre + width / 2 white, 256 / width a step.
int Windowed(int v, int centre, int width)
{
    const int low = int(centre - width * 0.5), high = int(width * 0.5 + centre);
    if (v < low) return 0;
    if (v >= high) return 255;
    return std::min(255, int(float(v - low) * (256.0f / float(width))));
}

std::string Repeat(const std::string& step, int times)
{
    std::string steps;
    for (int i = 0; i < times; ++i) steps += step;
    return steps;
}

class AdjustEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        pictures_ = home_ / "pictures";
        fs::create_directories(pictures_);
    }

    fs::path Make(const std::string& name, const std::string& arguments) const
    {
        const fs::path path = pictures_ / name;
        const std::string command = "convert " + arguments + " 'BMP3:" + path.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // A 240 x 200 picture of one colour, filling the view's width.
    fs::path Flat(const std::string& name) const { return Make(name, "-size 240x200 xc:'rgb(60,140,200)' -type TrueColor"); }

    // Grey stripes over a band of every grey, which keeps the picture at 8 bits with a palette.
    fs::path Stripes() const
    {
        return Make("stripes.bmp", "-size 60x200 xc:'gray(50)' xc:'gray(100)' xc:'gray(150)' xc:'gray(200)' +append "
                                   "\\( -size 10x240 gradient:black-white -rotate -90 \\) -append "
                                   "+dither -colors 256 -type Palette -compress None");
    }

    int RunScript(const std::string& steps, const fs::path& picture)
    {
        return Run("--headless --script '" + Script(steps + "quit\n").string() + "' '" + picture.string() + "'");
    }

    std::string ShotStep(const std::string& name) const { return "idle\nshot " + Shot(name).string() + "\n"; }

    Rgb At(const std::string& shot, int x, int y) const { return ReadPng(Shot(shot)).At(x, y); }

    void ExpectStripes(const std::string& shot, const Rgb (&expected)[4]) const
    {
        const Picture picture = ReadPng(Shot(shot));
        ASSERT_EQ(picture.width, 240) << shot;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(NearOnScreen(picture.At(kStripeX[i], kMiddleY), expected[i]))
                << shot << " stripe " << i << ": " << Describe(picture.At(kStripeX[i], kMiddleY)) << " expected "
                << Describe(expected[i]);
    }

    // The stripes' greys 50, 100, 150, 200 through `map`.
    template <typename Map>
    void ExpectGreyStripes(const std::string& shot, Map map) const
    {
        Rgb expected[4];
        for (int i = 0; i < 4; ++i) {
            const int v = map(50 * (i + 1));
            expected[i] = {v, v, v};
        }
        ExpectStripes(shot, expected);
    }

    fs::path pictures_;
};

const Rgb kFlat{60, 140, 200};

Rgb AdjustedFlat(int contrast, int brightness)
{
    return {Adjusted(kFlat.r, contrast, brightness), Adjusted(kFlat.g, contrast, brightness),
            Adjusted(kFlat.b, contrast, brightness)};
}

// The contrast track bar has the focus when the dialog opens; Tab goes on to brightness. A
// page is ten steps.
TEST_F(AdjustEndToEnd, ContrastAndBrightnessChangeTheViewOnlyOnOkAndOriginalTakesThemAway)
{
    const fs::path flat = Flat("flat.bmp");
    const std::string dialog = "command 17303\nidle\n";
    ASSERT_EQ(RunScript(ShotStep("before.png") +
                            // Cancel: the view stays as it was.
                            dialog + "key pagedown\nkey pagedown\nkey pagedown\n" + ShotStep("dialog.png") +
                            "key escape\n" + ShotStep("cancelled.png") +
                            // Contrast 20, brightness -10, OK.
                            dialog + "key pagedown\nkey pagedown\nkey tab\nkey pageup\nkey return\n" +
                            ShotStep("adjusted.png") +
                            // Original, then OK (tapped).
                            dialog + "tap 30 274\ntap 135 274\n" + ShotStep("original.png"),
                        flat),
              0);
    const Rgb before = At("before.png", 120, kMiddleY);
    ASSERT_TRUE(NearOnScreen(before, kFlat)) << Describe(before);
    // The dialog: the picture on the left as it is, on the right with contrast 30.
    const Picture dialogShot = ReadPng(Shot("dialog.png"));
    EXPECT_TRUE(NearOnScreen(dialogShot.At(60, 180), kFlat)) << Describe(dialogShot.At(60, 180));
    EXPECT_TRUE(NearOnScreen(dialogShot.At(180, 180), AdjustedFlat(30, 0))) << Describe(dialogShot.At(180, 180));
    EXPECT_EQ(Differences(ReadPng(Shot("before.png")), ReadPng(Shot("cancelled.png")), 0, kViewTop, 240, 294), 0);
    const Rgb adjusted = At("adjusted.png", 120, kMiddleY);
    EXPECT_TRUE(NearOnScreen(adjusted, AdjustedFlat(20, -10))) << Describe(adjusted) << " expected " << Describe(AdjustedFlat(20, -10));
    EXPECT_FALSE(NearOnScreen(adjusted, kFlat));
    EXPECT_EQ(Differences(ReadPng(Shot("before.png")), ReadPng(Shot("original.png")), 0, kViewTop, 240, 294), 0);
}

TEST_F(AdjustEndToEnd, AnotherPictureIsShownUnadjusted)
{
    const fs::path first = Flat("a.bmp");
    Flat("b.bmp");
    ASSERT_EQ(RunScript("idle\ncommand 17303\nidle\nkey tab\nkey pagedown\nkey pagedown\nkey return\n" +
                            ShotStep("brighter.png") + "command 17002\n" + ShotStep("next.png") + "command 17001\n" +
                            ShotStep("back.png"),
                        first),
              0);
    EXPECT_TRUE(NearOnScreen(At("brighter.png", 120, kMiddleY), AdjustedFlat(0, 20)));
    EXPECT_TRUE(NearOnScreen(At("next.png", 120, kMiddleY), kFlat)) << Describe(At("next.png", 120, kMiddleY));
    EXPECT_TRUE(NearOnScreen(At("back.png", 120, kMiddleY), kFlat)) << Describe(At("back.png", 120, kMiddleY));
}

// The W track bar has the focus; Home takes it to 0 and each Right one step on; Tab goes on to L.
TEST_F(AdjustEndToEnd, AdjustColorsWindowsNegativeAutoOriginalAndClose)
{
    const fs::path stripes = Stripes();
    const std::string dialog = "command 30059\nidle\n";
    const std::string window = "key home\n" + Repeat("key right\n", 50) + "key tab\nkey home\n" + Repeat("key right\n", 100);
    const std::string ok = "tap 156 37\n";
    ASSERT_EQ(RunScript(ShotStep("plain.png") +
                            dialog + window + ShotStep("dialog.png") + "key return\n" + ShotStep("window.png") +
                            dialog + "tap 92 271\n" + ok + ShotStep("negative.png") +
                            dialog + "tap 115 37\n" + ok + ShotStep("auto.png") +
                            dialog + "key home\nkey escape\n" + ShotStep("closed.png") +
                            dialog + "tap 200 279\n" + ok + ShotStep("original.png"),
                        stripes),
              0);
    ExpectGreyStripes("plain.png", [](int v) { return v; });
    ExpectGreyStripes("window.png", [](int v) { return Windowed(v, 100, 50); });
    ExpectGreyStripes("negative.png", [](int v) { return 255 - Windowed(v, 100, 50); });
    ExpectGreyStripes("auto.png", [](int v) { return 255 - Windowed(v, 127, 255); });
    ExpectGreyStripes("closed.png", [](int v) { return 255 - Windowed(v, 127, 255); });
    ExpectGreyStripes("original.png", [](int v) { return Windowed(v, 128, 255); });

    // The dialog's canvas: the stripes as stored on the left, windowed on the right.
    const Picture shot = ReadPng(Shot("dialog.png"));
    EXPECT_TRUE(NearOnScreen(shot.At(12, 120), Rgb{50, 50, 50})) << Describe(shot.At(12, 120));
    EXPECT_TRUE(NearOnScreen(shot.At(128, 120), Rgb{0, 0, 0})) << Describe(shot.At(128, 120));
    EXPECT_TRUE(NearOnScreen(shot.At(218, 120), Rgb{255, 255, 255})) << Describe(shot.At(218, 120));
}

TEST_F(AdjustEndToEnd, APaletteChosenInAdjustColorsColoursThePicture)
{
    const fs::path stripes = Stripes();
    // The palette list opens upwards over the canvas; "HotIron" is its third line.
    ASSERT_EQ(RunScript("idle\ncommand 30059\nidle\ntap 40 279\nidle\ntap 40 200\nidle\ntap 156 37\n" + ShotStep("hot.png"),
                        stripes),
              0);
    // The default window (L 128, W 255) over HotIron: red rises to 255 at 128, green from 128 to
    // 255, blue from 191.
    Rgb expected[4] = {{100, 0, 0}, {200, 0, 0}, {255, 42, 0}, {255, 143, 0}};
    for (int i = 0; i < 4; ++i) {
        const int level = Windowed((i + 1) * 50, 128, 255);
        expected[i].r = std::min(255, level * 255 / 128);
        expected[i].g = level < 128 ? 0 : (level - 128) * 255 / 127;
        expected[i].b = level < 191 ? 0 : (level - 191) * 255 / 64;
    }
    ExpectStripes("hot.png", expected);
}

TEST_F(AdjustEndToEnd, AOneBitPictureIsRefused)
{
    const fs::path bilevel = Make("bilevel.bmp", "-size 240x200 pattern:checkerboard -monochrome");
    ASSERT_EQ(RunScript(ShotStep("view.png") + "command 30059\n" + ShotStep("refused.png") + "key return\n" +
                            ShotStep("after.png"),
                        bilevel),
              0);
    EXPECT_GT(Differences(ReadPng(Shot("view.png")), ReadPng(Shot("refused.png")), 0, kViewTop, 240, 294), 1000)
        << "the message covers the view";
    EXPECT_EQ(Differences(ReadPng(Shot("view.png")), ReadPng(Shot("after.png")), 0, kViewTop, 240, 294), 0);
}

}  // namespace

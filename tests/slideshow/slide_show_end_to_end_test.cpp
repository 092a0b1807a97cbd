// The slide show in the real program over a folder of five pictures, each one flat colour, with
// a one-second delay. The script runs the timers on its own clock (`advance`), so every step of
// the show is exact: one second on, one picture on.
#include "../app/end_to_end_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

constexpr int kPictures = 5;
const Rgb kColours[kPictures] = {{220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {230, 200, 40}, {200, 40, 200}};

class SlideShowEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        pictures_ = home_ / "pictures";
        fs::create_directories(pictures_);
        for (int i = 0; i < kPictures; ++i) {
            const Rgb c = kColours[i];
            const std::string command = "convert -size 160x120 'xc:rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) +
                                        "," + std::to_string(c.b) + ")' -type TrueColor 'BMP3:" +
                                        (pictures_ / ("p" + std::to_string(i) + ".bmp")).string() + "' 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
    }

    // Runs `steps` over the folder (the first picture current) with these Options stored.
    void RunShow(const std::vector<std::pair<std::string, unsigned>>& options, const std::string& steps)
    {
        std::vector<std::pair<std::string, unsigned>> all = {{"SlideDelay", 1}, {"WndOnStartSlides", 0}};
        all.insert(all.end(), options.begin(), options.end());
        PresetOptions(all);
        const std::string script = "idle\n" + steps + "quit\n";
        ASSERT_EQ(Run("--headless --script '" + Script(script).string() + "' '" + (pictures_ / "p0.bmp").string() + "'"), 0);
    }

    std::string Step(const std::string& shot) const { return "advance 1000\nidle\nshot " + Shot(shot).string() + "\n"; }

    // Which picture the screen shows in its middle; -1 for none.
    int Shown(const std::string& shot) const
    {
        const Picture picture = ReadPng(Shot(shot));
        if (picture.width != 240) return -1;
        for (int i = 0; i < kPictures; ++i)
            if (Near(picture.At(120, 170), kColours[i])) return i;
        return -1;
    }

    // Full screen: the view's black background where the task bar and the menu bar are otherwise.
    bool FullScreen(const std::string& shot) const
    {
        const Picture picture = ReadPng(Shot(shot));
        return picture.width == 240 && IsBlack(picture.At(120, 2)) && IsBlack(picture.At(120, 310));
    }

    fs::path pictures_;
};

TEST_F(SlideShowEndToEnd, ForwardWithoutRepeatStopsAtTheEndAndLeavesFullScreen)
{
    std::string steps = "command 17004\nidle\nshot " + Shot("start.png").string() + "\n";
    for (int i = 1; i <= kPictures + 1; ++i) steps += Step("s" + std::to_string(i) + ".png");
    RunShow({}, steps);
    EXPECT_EQ(Shown("start.png"), 0);
    EXPECT_TRUE(FullScreen("start.png"));
    for (int i = 1; i < kPictures; ++i) {
        EXPECT_EQ(Shown("s" + std::to_string(i) + ".png"), i) << i;
        EXPECT_TRUE(FullScreen("s" + std::to_string(i) + ".png")) << i;
    }
    // The step past the last picture ends the show: the last stays, the screen's bars return.
    EXPECT_FALSE(FullScreen("s5.png"));
    EXPECT_EQ(Shown("s6.png"), kPictures - 1);
    EXPECT_EQ(Differences(ReadPng(Shot("s5.png")), ReadPng(Shot("s6.png")), 0, 30, 240, 290), 0);
}

TEST_F(SlideShowEndToEnd, RepeatWrapsForwardAndBackward)
{
    std::string forward = "command 17004\nidle\n";
    for (int i = 1; i <= kPictures + 1; ++i) forward += Step("f" + std::to_string(i) + ".png");
    RunShow({{"SlideRepeat", 1}, {"SlideInFullScreen", 0}}, forward);
    EXPECT_EQ(Shown("f4.png"), 4);
    EXPECT_EQ(Shown("f5.png"), 0);
    EXPECT_EQ(Shown("f6.png"), 1);
    EXPECT_FALSE(FullScreen("f1.png"));

    RunShow({{"SlideRepeat", 1}, {"SlideDirection", 1}}, "command 17004\nidle\n" + Step("r1.png") + Step("r2.png"));
    EXPECT_EQ(Shown("r1.png"), 4);
    EXPECT_EQ(Shown("r2.png"), 3);
}

TEST_F(SlideShowEndToEnd, RandomVisitsEveryPictureAndNeverRepeatsOneAtOnce)
{
    constexpr int kSteps = 40;
    std::string steps = "command 17004\nidle\n";
    for (int i = 1; i <= kSteps; ++i) steps += Step("x" + std::to_string(i) + ".png");
    RunShow({{"SlideDirection", 2}}, steps);
    std::set<int> seen = {0};
    int previous = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const int shown = Shown("x" + std::to_string(i) + ".png");
        ASSERT_GE(shown, 0) << i;
        EXPECT_NE(shown, previous) << i;
        seen.insert(shown);
        previous = shown;
    }
    EXPECT_EQ(seen.size(), size_t(kPictures));
}

// A picture that cannot be read (or has gone) keeps its time on screen with its error, then the
// show goes on.
TEST_F(SlideShowEndToEnd, APictureThatFailsIsShownWithItsErrorAndPassed)
{
    std::ofstream(pictures_ / "p1.bmp", std::ios::trunc) << "BM not a picture";
    RunShow({{"SlideInFullScreen", 0}, {"NotLoadInBkg", 1}},
            "command 17004\nidle\n" + Step("e1.png") + Step("e2.png") + "command 17004\nidle\n" + Step("e3.png") +
                "command 17004\nidle\ncommand 17020\nidle\ntap 213 37\nidle\n" + Step("e4.png"));
    EXPECT_EQ(Shown("e1.png"), -1);
    EXPECT_EQ(Shown("e2.png"), 2);
    // Stopped by its command, and by choosing Options: nothing moves any more.
    EXPECT_EQ(Shown("e3.png"), 2);
    EXPECT_EQ(Shown("e4.png"), 2);
}

}  // namespace

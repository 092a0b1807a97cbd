// The System Info dialog in the real program: the bars drawn from the host's figures, and the
// control panel's memory page from its button.
#include "end_to_end_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int PixelsOf(const Picture& shot, Rgb colour, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const Rgb c = shot.At(x, y);
            count += c.r == colour.r && c.g == colour.g && c.b == colour.b;
        }
    return count;
}

TEST_F(EndToEnd, SystemInfoDrawsTheMemoryBarAndOpensTheMemoryPage)
{
    // The first tap ends the splash.
    const std::string steps = "tap 120 160\nidle\ncommand 17000\nidle\nshot " + Shot("info.png").string() +
                              "\ntap 160 278\nidle\nshot " + Shot("panel.png").string() + "\nkey Return\nidle\nkey Return\nquit\n";
    ASSERT_EQ(Run("--headless --script '" + Script(steps).string() + "'"), 0);
    const Picture info = ReadPng(Shot("info.png")), panel = ReadPng(Shot("panel.png"));
    ASSERT_EQ(info.width, 240);
    // The memory bar: free storage in green, the used part in red, across the whole width.
    const Rgb green{0, 255, 0}, red{255, 0, 0};
    EXPECT_GT(PixelsOf(info, green, 128, 146) + PixelsOf(info, red, 128, 146), 220 * 12);
    EXPECT_GT(PixelsOf(info, red, 128, 146), 0);
    // The control panel's page opens over the dialog.
    EXPECT_GT(Differences(info, panel, 40, 80, 200, 250), 2000);
}

}  // namespace

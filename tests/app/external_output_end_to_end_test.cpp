// The VGA output in the real program: the monitor of the card switched on mirrors the view's
// part of the picture, centred and enlarged, turned as the view turns it; compared with
// ImageMagick's own scaling of the picture.
#include "view_end_to_end.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ExternalOutputEndToEnd : public ViewEndToEnd {
protected:
    std::string MonitorStep(const std::string& name) const { return "idle\nvgashot " + Shot(name).string() + "\n"; }

    // The picture on a monitor of `width` × `height`: found, sized and compared.
    void ExpectMirror(const std::string& shot, int width, int height, const fs::path& photo, const std::string& turn,
                      Box expected)
    {
        const Picture monitor = ReadPng(Shot(shot));
        ASSERT_EQ(monitor.width, width) << shot;
        ASSERT_EQ(monitor.height, height) << shot;
        const Box box = FindPicture(monitor, Box{0, 0, width, height});
        EXPECT_NEAR(box.left, expected.left, 1) << shot;
        EXPECT_NEAR(box.top, expected.top, 1) << shot;
        EXPECT_NEAR(box.Width(), expected.Width(), 1) << shot;
        EXPECT_NEAR(box.Height(), expected.Height(), 1) << shot;
        EXPECT_GT(Agreement(monitor, Reference(photo, turn, box), box.left, box.top), 0.99) << shot;
    }
};

TEST_F(ExternalOutputEndToEnd, TheOpenMonitorMirrorsTheViewTurnedAndScaledToFit)
{
    const fs::path photo = Blocks("photo.bmp", 320, 240);
    ASSERT_EQ(RunScript("idle\ncommand 17310\n" + MonitorStep("margi.png") + "command 17016\n" + MonitorStep("turned.png") +
                            "command 17311\n" + MonitorStep("voyager.png") + "command 17311\n" + MonitorStep("off.png"),
                        photo),
              0);
    // The view fits the picture at 240 × 180 in 240 × 268: on 640 × 480 the scale is
    // min(2.67, 1.79), so 429 × 322 in the middle.
    ExpectMirror("margi.png", 640, 480, photo, "", Box{105, 79, 105 + 429, 79 + 322});
    // Turned, the view shows it at 200 × 267.
    ExpectMirror("turned.png", 640, 480, photo, "-rotate -90", Box{141, 1, 141 + 358, 1 + 478});
    // The other card takes over at its own size: min(3.33, 2.24).
    ExpectMirror("voyager.png", 800, 600, photo, "-rotate -90", Box{176, 1, 176 + 447, 1 + 597});
    // Its command again switches it off and leaves the monitor black.
    const Picture off = ReadPng(Shot("off.png"));
    ASSERT_EQ(off.width, 800);
    EXPECT_EQ(FindPicture(off, Box{0, 0, 800, 600}).Width(), -800) << "something is left on the monitor";
}

}  // namespace

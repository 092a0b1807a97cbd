// The picture view in the real program: pictures opened at start compared with ImageMagick's
// nearest-neighbour scaling of the same file, zoom, turns, full screen, stepping through a
// folder, pages, and pictures that cannot be shown.
#include "view_end_to_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The view lies between the task bar and the menu bar.
constexpr int kViewTop = 26;
constexpr int kViewHeight = 268;

int RedPixels(const Picture& shot, Box area)
{
    int red = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Rgb c = shot.At(x, y);
            red += c.r > 200 && c.g < 60 && c.b < 60;
        }
    return red;
}


const Box kView{0, kViewTop, 240, kViewTop + kViewHeight};

TEST_F(ViewEndToEnd, APictureOpenedAtStartIsScaledLikeImageMagicksNearestNeighbour)
{
    const fs::path photo = Blocks("photo.bmp", 640, 480);
    ASSERT_EQ(RunScript(ShotStep("fit.png") + "command 17012\n" + ShotStep("zoom100.png") + "command 17007\ncommand 17016\n" +
                            ShotStep("turned.png"),
                        photo),
              0);

    // Fitted: 640 × 480 at 0.375 is 240 × 180, centred in the 240 × 268 view.
    const Picture fit = ReadPng(Shot("fit.png"));
    ASSERT_EQ(fit.width, 240);
    const Box fitted = FindPicture(fit, kView);
    EXPECT_NEAR(fitted.left, 0, 1);
    EXPECT_NEAR(fitted.top, kViewTop + 44, 1);
    EXPECT_NEAR(fitted.Width(), 240, 1);
    EXPECT_NEAR(fitted.Height(), 180, 1);
    EXPECT_GT(Agreement(fit, Reference(photo, "", fitted), fitted.left, fitted.top), 0.99);

    // 100 %: the centre of the picture stays in the centre, one picture pixel per screen pixel.
    const Picture full = ReadPng(Shot("zoom100.png"));
    const Box whole{0, 0, 240, kViewHeight};
    const Picture crop = Reference(photo, "-crop 240x268+200+106 +repage", whole);
    EXPECT_GT(Agreement(full, crop, 0, kViewTop), 0.99);

    // Turned +90 (counter-clockwise) and fitted: 480 × 640 shown about 201 × 268.
    const Picture turned = ReadPng(Shot("turned.png"));
    const Box box = FindPicture(turned, kView);
    EXPECT_NEAR(box.Width(), 201, 1);
    EXPECT_NEAR(box.Height(), 268, 1);
    EXPECT_NEAR(box.left, 19, 1);
    EXPECT_GT(Agreement(turned, Reference(photo, "-rotate -90", box), box.left, box.top), 0.99);
}

TEST_F(ViewEndToEnd, DraggingMovesALargePictureAndNotASmallOne)
{
    const fs::path photo = Blocks("photo.bmp", 640, 480);
    // Each drag starts away from the last one: two quick pen-downs at one place are a double-tap.
    ASSERT_EQ(RunScript(ShotStep("fit.png") + "drag 150 150 50 50\n" + ShotStep("fit-dragged.png") + "command 17012\n" +
                            "drag 170 180 70 80\n" + ShotStep("dragged.png") + "drag 20 40 220 290\ndrag 60 120 230 280\n" +
                            ShotStep("corner.png"),
                        photo),
              0);
    EXPECT_EQ(Differences(ReadPng(Shot("fit.png")), ReadPng(Shot("fit-dragged.png")), 0, kViewTop, 240, 294), 0);
    // At 100 % the visible part started at (200, 106); 100 pixels further, with the bottom
    // clamped so that no background shows below the picture.
    const Box whole{0, 0, 240, kViewHeight};
    EXPECT_GT(Agreement(ReadPng(Shot("dragged.png")), Reference(photo, "-crop 240x268+300+206 +repage", whole), 0, kViewTop),
              0.99);
    // Dragged far past the top-left corner: the corner, and no background.
    EXPECT_GT(Agreement(ReadPng(Shot("corner.png")), Reference(photo, "-crop 240x268+0+0 +repage", whole), 0, kViewTop), 0.99);
}

TEST_F(ViewEndToEnd, ATapInTheZoomRectangleZoomsIntoIt)
{
    const fs::path photo = Blocks("photo.bmp", 640, 480);
    ASSERT_EQ(RunScript("idle\ncommand 17320\n" + ShotStep("rectangle.png") + "tap 120 160\n" + ShotStep("zoomed.png"), photo), 0);
    const Picture rectangle = ReadPng(Shot("rectangle.png"));
    EXPECT_NE(rectangle.At(96, kViewTop + 107).r + rectangle.At(96, kViewTop + 107).g, 0) << "the dotted frame";
    // Small: five times the fitted 0.375, the picture point under the centre kept in the centre.
    const Box whole{0, 0, 240, kViewHeight};
    EXPECT_GT(Agreement(ReadPng(Shot("zoomed.png")), Reference(photo, "-filter point -resize 1200x900! -crop 240x268+480+310 +repage", whole),
                        0, kViewTop),
              0.97);
}

TEST_F(ViewEndToEnd, ReturnGivesTheWholeScreenToThePicture)
{
    const fs::path photo = Blocks("portrait.bmp", 480, 640);
    ASSERT_EQ(RunScript(ShotStep("normal.png") + "key Return\n" + ShotStep("full.png") + "key Return\n" + ShotStep("back.png"),
                        photo),
              0);
    const Picture full = ReadPng(Shot("full.png"));
    ASSERT_EQ(full.height, 320);
    const Box box = FindPicture(full, Box{0, 0, 240, 320});
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.Width(), 240);
    EXPECT_EQ(box.Height(), 320) << "no task bar, no menu bar";
    EXPECT_GT(Agreement(full, Reference(photo, "", Box{0, 0, 240, 320}), 0, 0), 0.99);
    // And back: the bars return and the picture refits.
    const Picture normal = ReadPng(Shot("normal.png")), back = ReadPng(Shot("back.png"));
    EXPECT_EQ(Differences(normal, back, 0, kViewTop, 240, 320), 0);
}

TEST_F(ViewEndToEnd, LeftAndRightStepThroughTheFolderAndStopAtItsEnds)
{
    Make("a.bmp", "-size 120x90 xc:'rgb(220,30,30)'");
    const fs::path middle = Make("b.bmp", "-size 120x90 xc:'rgb(30,220,30)'");
    Make("c.bmp", "-size 120x90 xc:'rgb(30,30,220)'");
    ASSERT_EQ(RunScript(ShotStep("b.png") + "key Right\n" + ShotStep("c.png") + "key Right\n" + ShotStep("c-again.png") +
                            "key Left\nkey Left\n" + ShotStep("a.png") + "key Up\n" + ShotStep("a-again.png"),
                        middle),
              0);
    const auto centre = [&](const char* name) { return ReadPng(Shot(name)).At(120, 160); };
    EXPECT_GT(centre("b.png").g, 200);
    EXPECT_GT(centre("c.png").b, 200);
    EXPECT_GT(centre("a.png").r, 200);
    // Past either end nothing changes, not even the title.
    EXPECT_EQ(Differences(ReadPng(Shot("c.png")), ReadPng(Shot("c-again.png")), 0, 0, 180, 320), 0);
    EXPECT_EQ(Differences(ReadPng(Shot("a.png")), ReadPng(Shot("a-again.png")), 0, 0, 180, 320), 0);
}

TEST_F(ViewEndToEnd, OpenChoosesAPictureInTheBrowser)
{
    const fs::path first = Make("a.bmp", "-size 120x90 xc:'rgb(220,30,30)'");
    Make("c.bmp", "-size 120x90 xc:'rgb(30,30,220)'");
    ASSERT_EQ(RunScript("idle\ncommand 17026\nidle\ntext \"c.bmp\"\nkey Return\n" + ShotStep("opened.png"), first), 0);
    EXPECT_GT(ReadPng(Shot("opened.png")).At(120, 160).b, 200);
}

TEST_F(ViewEndToEnd, APictureThatFailsShowsItsMessageAndTheProgramGoesOn)
{
    const fs::path bad = pictures_ / "a-broken.bmp";
    std::ofstream(bad, std::ios::binary) << "BM this is not a picture at all";
    // A header that claims 30,000 × 30,000 pixels in a file of a few bytes.
    const fs::path huge = pictures_ / "b-huge.bmp";
    const unsigned char header[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                    0x30, 0x75, 0, 0, 0x30, 0x75, 0, 0, 1, 0, 24, 0};
    std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    Make("c-good.bmp", "-size 120x90 xc:'rgb(30,30,220)'");
    ASSERT_EQ(RunScript(ShotStep("broken.png") + "key Right\n" + ShotStep("huge.png") + "key Right\n" + ShotStep("good.png"),
                        bad),
              0);
    EXPECT_GT(RedPixels(ReadPng(Shot("broken.png")), kView), 40) << "the error message in red";
    EXPECT_GT(RedPixels(ReadPng(Shot("huge.png")), kView), 40);
    EXPECT_GT(ReadPng(Shot("good.png")).At(120, 160).b, 200);
}

TEST_F(ViewEndToEnd, SixtyZoomsInAndOutBringThePictureBack)
{
    const fs::path photo = Blocks("photo.bmp", 640, 480);
    std::string steps = "idle\n";  // the picture is there before the first step
    for (int i = 0; i < 60; ++i) steps += "command 17008\n";
    steps += ShotStep("in.png");
    for (int i = 0; i < 60; ++i) steps += "command 17009\n";
    steps += ShotStep("out.png");
    ASSERT_EQ(RunScript(steps, photo), 0);
    const Box in = FindPicture(ReadPng(Shot("in.png")), kView);
    EXPECT_EQ(in.Width(), 240) << "zoomed in, the picture covers the view";
    const Box out = FindPicture(ReadPng(Shot("out.png")), kView);
    // 0.85 × 1.15 a step: the picture comes back a quarter of its fitted size.
    EXPECT_NEAR(out.Width(), 240 * 0.254, 3);
}

TEST_F(ViewEndToEnd, PagesOfAMultiPageTiff)
{
    Make("one.bmp", "-size 200x150 xc:'rgb(220,30,30)'");
    Make("two.bmp", "-size 200x150 xc:'rgb(30,30,220)'");
    const fs::path pages = Make("pages.tif", "'" + (pictures_ / "one.bmp").string() + "' '" + (pictures_ / "two.bmp").string() + "'");
    fs::remove(pictures_ / "one.bmp");
    fs::remove(pictures_ / "two.bmp");
    ASSERT_EQ(RunScript(ShotStep("first.png") + "command 17045\n" + ShotStep("second.png") + "command 17044\n" +
                            ShotStep("again.png"),
                        pages),
              0);
    EXPECT_GT(ReadPng(Shot("first.png")).At(120, 160).r, 200);
    EXPECT_GT(ReadPng(Shot("second.png")).At(120, 160).b, 200);
    EXPECT_GT(ReadPng(Shot("again.png")).At(120, 160).r, 200);
}

TEST_F(ViewEndToEnd, HoldingThePenOpensTheImageMenu)
{
    const fs::path photo = Blocks("photo.bmp", 640, 480);
    ASSERT_EQ(RunScript(ShotStep("before.png") + "hold 60 100 600\n" + ShotStep("menu.png") + "key Escape\n", photo), 0);
    const Picture before = ReadPng(Shot("before.png")), menu = ReadPng(Shot("menu.png"));
    EXPECT_GT(Differences(before, menu, 0, kViewTop, 240, kViewTop + kViewHeight), 3000);
}

}  // namespace

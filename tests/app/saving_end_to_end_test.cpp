// Screenshots and Save Current View in the real program: the files hold what the screen and the
// view showed.
#include "view_end_to_end.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr int kViewTop = 26;
constexpr Box kView{0, kViewTop, 240, kViewTop + 268};

class SavingEndToEnd : public ViewEndToEnd {
protected:
    // A BMP the program wrote, read through ImageMagick.
    Picture ReadBmp(const fs::path& bmp) const
    {
        const fs::path png = home_ / "converted.png";
        const std::string command = "convert '" + bmp.string() + "' '" + png.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadPng(png);
    }
};

TEST_F(SavingEndToEnd, TheArmedActionButtonSavesTheScreenOnceAndOpensIt)
{
    const fs::path documents = DeviceFolder() / "My Documents";
    fs::create_directories(documents);
    std::ofstream(documents / "sshot001.bmp") << "an older file";
    const fs::path photo = Blocks("photo.bmp", 320, 240);
    ASSERT_EQ(RunScript("idle\ncommand 17304\n" + ShotStep("armed.png") + "key Return\n" + ShotStep("before.png") +
                            "key Action\n" + ShotStep("after.png") + "key Action\nidle\n",
                        photo),
              0);
    // The information box came first.
    EXPECT_GT(Differences(ReadPng(Shot("armed.png")), ReadPng(Shot("before.png")), 0, 30, 240, 290), 2000);
    ASSERT_TRUE(fs::exists(documents / "sshot002.bmp"));
    EXPECT_FALSE(fs::exists(documents / "sshot003.bmp")) << "the second press captured again";
    EXPECT_EQ(fs::file_size(documents / "sshot001.bmp"), 13u) << "an existing screenshot was overwritten";
    const Picture before = ReadPng(Shot("before.png")), saved = ReadBmp(documents / "sshot002.bmp");
    ASSERT_EQ(saved.width, 240);
    ASSERT_EQ(saved.height, 320);
    // Everything but the clock is the screen that was shown.
    EXPECT_EQ(Differences(before, saved, 0, 0, 180, 320), 0);
    EXPECT_EQ(Differences(before, saved, 180, 26, 240, 320), 0);
    // The screenshot is now the picture shown.
    EXPECT_GT(Differences(before, ReadPng(Shot("after.png")), 0, kViewTop, 240, 294), 2000);
}

TEST_F(SavingEndToEnd, SaveCurrentViewOfATurnedZoomedPictureHoldsWhatTheViewShows)
{
    const fs::path photo = Blocks("photo.bmp", 320, 240);
    ASSERT_EQ(RunScript("idle\ncommand 17016\ncommand 17008\ncommand 17008\n" + ShotStep("view.png") + "command 17315\n" +
                            ShotStep("browser.png") + "key Return\nidle\n",
                        photo),
              0);
    const fs::path saved = pictures_ / "photo.bmp.frame.bmp";
    ASSERT_TRUE(fs::exists(saved));
    const Picture view = ReadPng(Shot("view.png"));
    const Box box = FindPicture(view, kView);
    ASSERT_EQ(box.Height(), kView.Height()) << "zoomed in, the picture is cut at the view's ends";
    // The file holds the part in the picture's own orientation, so turned like the view and
    // scaled to its place it gives the view's pixels.
    EXPECT_GT(Agreement(view, Reference(saved, "-rotate -90", box), box.left, box.top), 0.99);
    // Only what was shown: less than the whole picture.
    const Picture part = ReadBmp(saved);
    EXPECT_GT(part.width * part.height, 0);
    EXPECT_LT(part.width * part.height, 320 * 240);
}

}  // namespace

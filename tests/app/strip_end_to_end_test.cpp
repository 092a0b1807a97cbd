// The thumbnail strip in the real program: a folder fills the strip with thumbnails that match
// ImageMagick's own reduction of the same files; paging, sorting, moving and reordering; an
// album saved from the program reopens with its order, view state and thumbnails; a damaged
// album is refused without harm.
#include "end_to_end_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// With the default Thumbnails options the strip lies above the view (y 26 to 98) and scrolls
// upright, four cells of 54 x 64 to a row, names under the pictures.
constexpr int kStripTop = 26;
constexpr int kCellPitchX = 56;
constexpr int kCellPitchY = 66;
constexpr int kGap = 2;
constexpr int kCellWidth = 54;
constexpr int kThumbWidth = 50, kThumbHeight = 37;  // of a 400 x 300 picture

class StripEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        pictures_ = DeviceFolder() / "Pictures";
        fs::create_directories(pictures_);
    }

    // A photo-like picture of 8 x 8 blocks: its 50 x 37 thumbnail is one pixel a block.
    fs::path Blocks(const std::string& name, int seed) const
    {
        const fs::path path = pictures_ / name;
        const std::string command = "convert -seed " + std::to_string(seed) +
                                    " -size 50x37 xc:gray +noise Random -scale 800% -type TrueColor 'BMP3:" +
                                    path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // ImageMagick's point sampling of `source` to the thumbnail's size.
    Picture Reduced(const fs::path& source) const
    {
        const fs::path out = home_ / "reduced.png";
        const std::string command = "convert '" + source.string() + "' -sample " + std::to_string(kThumbWidth) + "x" +
                                    std::to_string(kThumbHeight) + "! 'PNG24:" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadPng(out);
    }

    // How well cell (row, column) on screen shows the reduction of `source`.
    double CellAgreement(const Picture& shot, int row, int column, const fs::path& source) const
    {
        const int left = kGap + column * kCellPitchX + (kCellWidth - kThumbWidth) / 2;
        const int top = kStripTop + kGap + row * kCellPitchY + (kCellWidth - kThumbHeight) / 2;
        return Agreement(shot, Reduced(source), left, top);
    }

    int RunScript(const std::string& steps, const std::string& file)
    {
        return Run("--headless --script '" + Script(steps + "quit\n").string() + "' '" + file + "'");
    }

    std::string ShotStep(const std::string& name) const { return "idle\nshot " + Shot(name).string() + "\n"; }

    fs::path pictures_;
};

int RedPixels(const Picture& shot, int left, int top, int right, int bottom)
{
    int red = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb c = shot.At(x, y);
            red += c.r > 180 && c.g < 90 && c.b < 90;
        }
    return red;
}

TEST_F(StripEndToEnd, AFolderFillsTheStripWithThumbnailsLikeImageMagicksReduction)
{
    fs::path files[5];
    for (int i = 0; i < 5; ++i) files[i] = Blocks("p" + std::to_string(i + 1) + ".bmp", i + 1);
    std::ofstream(pictures_ / "p6.bmp", std::ios::binary) << "BM but nothing else";
    // Paging: a tap on the scroll bar below its thumb shows the second row.
    ASSERT_EQ(RunScript(ShotStep("first.png") + "tap 235 90\n" + ShotStep("second.png"), files[1].string()), 0);
    const Picture first = ReadPng(Shot("first.png"));
    ASSERT_EQ(first.width, 240);
    for (int column = 0; column < 4; ++column)
        EXPECT_GT(CellAgreement(first, 0, column, files[column]), 0.97) << "cell " << column;
    const Picture second = ReadPng(Shot("second.png"));
    EXPECT_GT(CellAgreement(second, 0, 0, files[4]), 0.97) << "p5 first on the second row";
    EXPECT_GT(RedPixels(second, kGap + kCellPitchX, kStripTop, kGap + 2 * kCellPitchX, kStripTop + 60), 20)
        << "the broken file's cell shows the failed card";
}

TEST_F(StripEndToEnd, SortingMovingAndReorderingChangeTheCellsAround)
{
    fs::path files[4];
    for (int i = 0; i < 4; ++i) {
        files[i] = Blocks("p" + std::to_string(i + 1) + ".bmp", i + 11);
        // p1 is the newest, p4 the oldest.
        const std::string touch = "touch -d '2020-01-0" + std::to_string(5 - i) + " 12:00' '" + files[i].string() + "'";
        ASSERT_EQ(std::system(touch.c_str()), 0);
    }
    // Sort by time, then move the current entry (p1, now last) one place left; then in the
    // reorder dialog move line 0 (p4) down and confirm.
    ASSERT_EQ(RunScript(ShotStep("name.png") + "command 17034\n" + ShotStep("time.png") + "command 17037\n" +
                            ShotStep("moved.png") + "command 17036\nidle\ntap 40 63\nidle\ntap 189 95\nidle\ntap 189 242\n" +
                            ShotStep("reordered.png"),
                        files[0].string()),
              0);
    const auto order = [&](const char* shot, std::initializer_list<int> expected) {
        const Picture picture = ReadPng(Shot(shot));
        int column = 0;
        for (int file : expected) EXPECT_GT(CellAgreement(picture, 0, column++, files[file]), 0.97) << shot << " column " << column;
    };
    order("name.png", {0, 1, 2, 3});
    order("time.png", {3, 2, 1, 0});
    order("moved.png", {3, 2, 0, 1});
    order("reordered.png", {2, 3, 0, 1});
}

TEST_F(StripEndToEnd, AnAlbumSavedFromTheProgramReopensAsItWasSaved)
{
    fs::path files[3];
    for (int i = 0; i < 3; ++i) files[i] = Blocks("p" + std::to_string(i + 1) + ".bmp", i + 21);
    // The middle picture turned and zoomed to 200 %, then File > Save under the proposed name.
    ASSERT_EQ(RunScript("idle\ncommand 17016\ncommand 17013\nidle\ncommand 17024\nidle\nkey Return\n" + ShotStep("saved.png"),
                        files[1].string()),
              0);
    const fs::path album = pictures_ / "New.mab";
    ASSERT_TRUE(fs::exists(album));
    const std::string listing = home_ / "listing.txt";
    const std::string tool = std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool album list '" + album.string() + "' >'" + listing + "'";
    ASSERT_EQ(std::system((Environment() + tool).c_str()), 0);
    std::ifstream in(listing);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("0\tp1.bmp\t"), std::string::npos) << text;
    EXPECT_NE(text.find("1\tp2.bmp\t2\t90\t0\t-\t50x37"), std::string::npos) << text;
    EXPECT_NE(text.find("2\tp3.bmp\t"), std::string::npos) << text;

    // Reopened, the strip shows the stored thumbnails and the entry its view state.
    ASSERT_EQ(RunScript("idle\ncommand 17002\n" + ShotStep("reopened.png"), album.string()), 0);
    const Picture reopened = ReadPng(Shot("reopened.png")), saved = ReadPng(Shot("saved.png"));
    for (int column = 0; column < 3; ++column)
        EXPECT_GT(CellAgreement(reopened, 0, column, files[column]), 0.97) << column;
    EXPECT_EQ(Differences(saved, reopened, 0, 100, 240, 294), 0) << "the same turned and zoomed view";
}

TEST_F(StripEndToEnd, ADamagedAlbumIsRefusedAndTheProgramGoesOn)
{
    Blocks("p1.bmp", 31);
    std::ofstream(pictures_ / "cut.mab", std::ios::binary) << std::string("RAB 100\x02\x00\x00\x00", 11);
    ASSERT_EQ(RunScript(ShotStep("refused.png") + "key Return\n" + ShotStep("after.png"), (pictures_ / "cut.mab").string()), 0);
    const Picture refused = ReadPng(Shot("refused.png")), after = ReadPng(Shot("after.png"));
    EXPECT_GT(Differences(refused, after, 0, 100, 240, 294), 500) << "an error box was shown, then closed";
}

}  // namespace

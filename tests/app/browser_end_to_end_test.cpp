// The file browser in the real program: File > Open driven by pen and keys through both views
// and the folder tree, Cancel, and folders and names that are not what they should be.
#include "end_to_end_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kOpenCommand = 17026;
// Screen points of the browser's controls at 240 × 320.
constexpr const char* kCancel = "212 37";
constexpr const char* kFolderButton = "110 87";
constexpr const char* kViewMode = "225 87";
constexpr const char* kUp = "204 87";
// Listed entries are 18 pixels apart, the first centred at y 111.
std::string Row(int index) { return "40 " + std::to_string(111 + 18 * index); }
// Items of the open folder tree, one under the other from y 107.
std::string TreeRow(int index) { return "130 " + std::to_string(107 + 18 * index); }

// The picture's colour in the middle of the view.
enum class Shown { Red, Green, Blue, Other };

Shown ColourAt(const Picture& shot)
{
    const Rgb c = shot.At(120, 160);
    if (c.r > 200 && c.g < 60 && c.b < 60) return Shown::Red;
    if (c.g > 200 && c.r < 60 && c.b < 60) return Shown::Green;
    if (c.b > 200 && c.r < 60 && c.g < 60) return Shown::Blue;
    return Shown::Other;
}

// Pixels of text on the white list: darker than middle grey.
int TextPixels(const Picture& shot, int left, int top, int right, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb c = shot.At(x, y);
            ink += c.r + c.g + c.b < 3 * 128;
        }
    return ink;
}

class BrowserEndToEnd : public EndToEnd {
protected:
    // "My Documents" holds the folders Pictures (one green picture) and Sounds, then a red, a
    // blue and a green picture; the program starts on the red one.
    void SetUp() override
    {
        EndToEnd::SetUp();
        documents_ = DeviceFolder() / "My Documents";
        fs::create_directories(documents_ / "Sounds");
        Make("a-red.bmp", "rgb(220,30,30)");
        Make("b-blue.bmp", "rgb(30,30,220)");
        Make("c-green.bmp", "rgb(30,220,30)");
        Make("Pictures/green.bmp", "rgb(30,220,30)");
    }

    void Make(const std::string& name, const std::string& colour) const
    {
        fs::create_directories((documents_ / name).parent_path());
        const std::string command = "convert -size 120x90 xc:'" + colour + "' 'BMP3:" + (documents_ / name).string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Runs `steps` with the program started on the red picture; every step ends idle.
    void RunSteps(const std::vector<std::string>& steps) const
    {
        std::string text = "idle\n";
        for (const std::string& step : steps) text += step + "\nidle\n";
        const fs::path script = Script(text + "quit\n");
        ASSERT_EQ(Run("--headless --script '" + script.string() + "' '" + (documents_ / "a-red.bmp").string() + "'"), 0);
    }

    std::string ShotStep(const std::string& name) const { return "shot " + Shot(name).string(); }
    Picture Read(const std::string& name) const { return ReadPng(Shot(name)); }

    fs::path documents_;
};

TEST_F(BrowserEndToEnd, ThePenOpensAFolderAndAPictureInTheDetailsViewWhichIsRemembered)
{
    RunSteps({"command " + std::to_string(kOpenCommand), ShotStep("list.png"), std::string("tap ") + kViewMode,
              ShotStep("details.png"), "tap " + Row(0), ShotStep("pictures.png"), "tap " + Row(0), ShotStep("opened.png")});
    const Picture list = Read("list.png"), details = Read("details.png");
    ASSERT_EQ(details.width, 240);
    // The list view shows names only; the details view adds sizes, dates and types to the right.
    EXPECT_EQ(TextPixels(list, 120, 102, 240, 240), 0);
    EXPECT_GT(TextPixels(details, 120, 102, 240, 240), 300);
    // Pictures holds one file: it replaced the five entries of My Documents.
    EXPECT_GT(Differences(details, Read("pictures.png"), 0, 120, 240, 250), 200);
    EXPECT_EQ(ColourAt(Read("opened.png")), Shown::Green);
    EXPECT_NE(RegistryText().find("\"ListViewMode\"=bin32:0"), std::string::npos) << RegistryText();
}

TEST_F(BrowserEndToEnd, TheFolderTreeJumpsToAFolderWhosePictureOpens)
{
    // The tree: My Device, My Documents, its Pictures and Sounds.
    RunSteps({"command " + std::to_string(kOpenCommand), ShotStep("list.png"), std::string("tap ") + kFolderButton,
              ShotStep("tree.png"), "tap " + TreeRow(2), "tap " + Row(0), ShotStep("opened.png")});
    EXPECT_GT(Differences(Read("list.png"), Read("tree.png"), 60, 100, 240, 290), 1000) << "no tree shown";
    EXPECT_EQ(ColourAt(Read("opened.png")), Shown::Green);
}

TEST_F(BrowserEndToEnd, CancelAndEscapeLeaveThePictureAndTheScreenAsTheyWere)
{
    RunSteps({ShotStep("before.png"), "command " + std::to_string(kOpenCommand), std::string("tap ") + kCancel,
              ShotStep("cancelled.png"), "command " + std::to_string(kOpenCommand), "key Escape", ShotStep("escaped.png")});
    const Picture before = Read("before.png");
    ASSERT_EQ(before.width, 240);
    EXPECT_EQ(ColourAt(before), Shown::Red);
    // Everything but the clock is as it was.
    EXPECT_EQ(Differences(before, Read("cancelled.png"), 0, 0, 180, 320), 0);
    EXPECT_EQ(Differences(before, Read("escaped.png"), 0, 0, 180, 320), 0);
}

TEST_F(BrowserEndToEnd, KeysMoveThroughTheListAndReturnOpensTheChoice)
{
    // A tap on empty space leaves the focus in the list with nothing chosen; three steps down
    // pass the two folders and the red picture.
    RunSteps({"command " + std::to_string(kOpenCommand), "tap 120 250", "key Down", "key Down", "key Down",
              ShotStep("chosen.png"), "key Return", ShotStep("opened.png")});
    EXPECT_EQ(ColourAt(Read("opened.png")), Shown::Blue);
}

TEST_F(BrowserEndToEnd, HoldingNamesAPictureAndTheOpenButtonTakesIt)
{
    RunSteps({"command " + std::to_string(kOpenCommand), "hold " + Row(4) + " 700", ShotStep("held.png"),
              "tap 212 63", ShotStep("opened.png")});
    EXPECT_EQ(ColourAt(Read("held.png")), Shown::Other) << "the hold chose the picture at once";
    EXPECT_EQ(ColourAt(Read("opened.png")), Shown::Green);
}

TEST_F(BrowserEndToEnd, UpReachesTheDeviceAndTheWayBackLeadsToThePictures)
{
    // At the device: My Documents, then the device's own folders, all in order.
    RunSteps({"command " + std::to_string(kOpenCommand), std::string("tap ") + kUp, ShotStep("device.png"),
              std::string("tap ") + kUp, "tap " + Row(0), "tap " + Row(0), "tap " + Row(0), ShotStep("opened.png")});
    EXPECT_GT(TextPixels(Read("device.png"), 20, 102, 240, 120), 50);
    EXPECT_EQ(ColourAt(Read("opened.png")), Shown::Green);
}

// Names the host cannot show as they are, links that lead nowhere and names as long as the host
// allows are listed; a picture under a name that is not UTF-8 opens.
TEST_F(BrowserEndToEnd, OddNamesAreListedAndOpen)
{
    fs::rename(documents_ / "b-blue.bmp", documents_ / "b-caf\xe9.bmp");
    fs::create_symlink(home_ / "nowhere.bmp", documents_ / "b-dangling.bmp");
    std::ofstream(documents_ / (std::string(251, 'b') + ".bmp")) << "BM";
    RunSteps({"command " + std::to_string(kOpenCommand), ShotStep("odd.png"), "tap " + Row(3), ShotStep("opened.png")});
    // Two folders and five pictures fill seven rows.
    EXPECT_GT(TextPixels(Read("odd.png"), 20, 102 + 18 * 6, 120, 102 + 18 * 7), 50);
    EXPECT_EQ(ColourAt(Read("opened.png")), Shown::Blue);
}

TEST_F(BrowserEndToEnd, PathsIntoMissingFoldersChangeNothing)
{
    // A typed pattern in a folder that is not there, and a folder that vanished since the last
    // start: the picture stays, and the browser starts in My Documents.
    RunSteps({ShotStep("before.png"), "command " + std::to_string(kOpenCommand), "text \"\\\\Nowhere\\\\*.bmp\"",
              "key Return", ShotStep("typed.png")});
    EXPECT_EQ(Differences(Read("before.png"), Read("typed.png"), 0, 0, 180, 320), 0);
    const fs::path script = Script("idle\ncommand " + std::to_string(kOpenCommand) + "\nidle\n" + ShotStep("start.png") +
                                   "\ntap " + Row(2) + "\nidle\n" + ShotStep("opened.png") + "\nquit\n");
    ASSERT_EQ(Run("--headless --script '" + script.string() + "' '" + (documents_ / "Gone" / "*.bmp").string() + "'"), 0);
    EXPECT_EQ(ColourAt(Read("opened.png")), Shown::Red);
}

}  // namespace

// The Properties sheet in the real program: what the Image info page says of a picture, read
// back from the screen's controls; the File info page's delay and sounds reaching the slide show
// and the album; Cancel leaving everything as it was.
#include "../app/end_to_end_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <string>

namespace {

// One control as the script's `texts` step saw it.
struct Control {
    int id = 0;
    std::string className;
    int left = 0, top = 0, right = 0, bottom = 0, textWidth = 0;
    bool enabled = false, checked = false;
    std::string text;
};

std::vector<Control> ReadControls(const fs::path& path)
{
    std::vector<Control> controls;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        Control c;
        std::istringstream fields(line);
        std::string id, rect, width, enabled, checked;
        std::getline(fields, id, '\t');
        std::getline(fields, c.className, '\t');
        std::getline(fields, rect, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, enabled, '\t');
        std::getline(fields, checked, '\t');
        std::getline(fields, c.text);
        c.id = std::stoi(id);
        std::istringstream(rect) >> c.left >> c.top >> c.right >> c.bottom;
        c.textWidth = std::stoi(width);
        c.enabled = enabled == "1";
        c.checked = checked == "1";
        controls.push_back(c);
    }
    return controls;
}

std::map<int, Control> ById(const std::vector<Control>& controls)
{
    std::map<int, Control> byId;
    for (const Control& c : controls)
        if (c.id != 0) byId.emplace(c.id, c);
    return byId;
}

// Every label and button of the page (below the sheet's caption row, above its tabs) shows its
// whole text: nothing is cut off at 240 × 320.
void ExpectTextsFit(const std::vector<Control>& controls)
{
    constexpr int kCheckBoxAndGap = 17, kPageTop = 50, kPageBottom = 272;
    for (const Control& c : controls) {
        if (c.top < kPageTop || c.bottom > kPageBottom || c.className == "Edit" || c.className == "#32770") continue;
        const int room = c.right - c.left - (c.className == "BUTTON" && c.text != "..." ? kCheckBoxAndGap : 0);
        EXPECT_LE(c.textWidth, room) << c.id << " \"" << c.text << "\"";
    }
}

// Controls of the File info page, tapped at their middle; the OK and Cancel of the sheet.
const std::string kFileInfoTab = "tap 100 282\nidle\n";
const std::string kUseDefaultDelay = "tap 20 79\n", kWithSound = "tap 14 128\n";
const std::string kAllImages = "tap 20 149\n", kThisImage = "tap 20 196\n", kLoop = "tap 20 243\n";
const std::string kOk = "tap 165 38\nidle\n", kCancel = "tap 214 38\nidle\n";
// The first file the sound chooser lists: a tap picks it.
const std::string kFirstFile = "tap 40 110\nidle\n";
constexpr int kDelayX = 110, kDelayY = 100, kAlbumSoundY = 170, kImageSoundY = 217, kSoundX = 100, kChooseX = 219;

std::string Type(int x, int y, const std::string& text);

// Saves the list as an album of this name beside the pictures (the browser's name field).
std::string SaveAs(const std::string& name) { return "command 17024\nidle\n" + Type(100, 63, name) + "key Return\nidle\n"; }

// Replaces the text of the edit at (x, y) with `text` (backslashes escaped for the script).
std::string Type(int x, int y, const std::string& text)
{
    std::string steps = "tap " + std::to_string(x) + " " + std::to_string(y) + "\nkey End\n";
    for (int i = 0; i < 40; ++i) steps += "key Back\n";
    std::string escaped;
    for (char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return steps + "text \"" + escaped + "\"\n";
}

class PropertiesEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        // Dates are read back as the C locale writes them, in UTC.
        setenv("TZ", "UTC", 1);
        setenv("LC_ALL", "C", 1);
        pictures_ = DeviceFolder() / "Pictures";
        fs::create_directories(pictures_);
        for (const char* colour : {"red", "green", "blue"}) Make(std::string(colour) + ".bmp", "-size 160x120 xc:" + std::string(colour));
    }
    void TearDown() override
    {
        unsetenv("TZ");
        unsetenv("LC_ALL");
        unsetenv("NIMBALO_SOUND");
        EndToEnd::TearDown();
    }

    fs::path Make(const std::string& name, const std::string& arguments) const
    {
        const fs::path path = pictures_ / name;
        const std::string command = "convert " + arguments + " -type TrueColor 'BMP3:" + path.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    int RunScript(const std::string& steps, const fs::path& file) const
    {
        return Run("--headless --script '" + Script("idle\n" + steps + "quit\n").string() + "' '" + file.string() + "'");
    }
    std::string TextsStep(const std::string& name) const { return "idle\ntexts " + Shot(name).string() + "\n"; }
    std::string ShotStep(const std::string& name) const { return "idle\nshot " + Shot(name).string() + "\n"; }
    std::map<int, Control> Texts(const std::string& name) const { return ById(ReadControls(Shot(name))); }

    // What `nimbalo-tool album list` says of an album.
    std::string AlbumListing(const fs::path& album) const
    {
        const fs::path out = home_ / "listing.txt";
        const std::string command = std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool album list '" + album.string() + "' >'" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return FileBytes(out);
    }

    fs::path pictures_;
};

TEST_F(PropertiesEndToEnd, ImageInfoShowsTheSizeDimensionsAndDatesOfThePicture)
{
    const fs::path picture = Make("photo.bmp", "-size 640x480 gradient:red-blue");
    ASSERT_EQ(std::system(("touch -d '2024-03-05 14:07:00 UTC' '" + picture.string() + "'").c_str()), 0);
    ASSERT_EQ(RunScript("command 31904\n" + TextsStep("image.txt") + ShotStep("image.png") + kFileInfoTab +
                            TextsStep("file.txt") + ShotStep("file.png") + kCancel,
                        picture),
              0);
    const auto image = Texts("image.txt");
    ASSERT_TRUE(image.count(21233)) << "the sheet did not open";
    EXPECT_EQ(image.at(21230).text, "Window and OS2 Bitmap Format");
    EXPECT_EQ(image.at(21232).text, "24 bits per pixel");
    EXPECT_EQ(image.at(21233).text, "640 x 480 pixels");
    EXPECT_EQ(image.at(21245).text, "900.00K  (0.88M)");
    EXPECT_EQ(image.at(21244).text, "0");
    EXPECT_EQ(image.at(21231).text, "\\Pictures");
    EXPECT_EQ(image.at(21235).text, "photo.bmp");
    EXPECT_EQ(image.at(21234).text, "03/05/24 14:07");
    EXPECT_EQ(image.at(21236).text, "900.05KB (921654 bytes)");
    ExpectTextsFit(ReadControls(Shot("image.txt")));

    // An image without a sound of its own and an album without sound, the delay from the Options.
    const auto file = Texts("file.txt");
    EXPECT_TRUE(file.at(21247).checked);
    EXPECT_FALSE(file.at(21238).enabled);
    EXPECT_EQ(file.at(21238).text, "5");
    EXPECT_FALSE(file.at(21251).checked);
    EXPECT_EQ(file.at(21239).text, "- no sound -");
    EXPECT_EQ(file.at(21240).text, "- no sound -");
    for (int id : {21249, 21250, 21239, 21240, 21241, 21242, 21246}) EXPECT_FALSE(file.at(id).enabled) << id;
    ExpectTextsFit(ReadControls(Shot("file.txt")));
}

// Tapped in the strip: a picture not decoded yet (no size known); a picture dated beyond any
// date the program can show (where the file system keeps such dates); an album entry whose file
// has gone. Each shows what is known.
TEST_F(PropertiesEndToEnd, TheStripShowsWhatIsKnownOfPicturesNotLoadedUndatedOrGone)
{
    PresetOptions({{"NotLoadInBkg", 1}});
    // Memory file systems keep 64-bit dates; a link leads to such a file.
    const fs::path far = fs::path("/dev/shm") / ("nimbalo-far-" + std::to_string(getpid()) + ".bmp");
    std::error_code error;
    fs::copy_file(pictures_ / "red.bmp", far, fs::copy_options::overwrite_existing, error);
    const bool farDate = !error && std::system(("touch -d @99999999999999 '" + far.string() + "' 2>/dev/null").c_str()) == 0;
    fs::create_symlink(farDate ? far : pictures_ / "red.bmp", pictures_ / "broken.bmp");
    // Cells: blue, broken, green, red. A hold opens the cell's menu at the pen, Properties... third.
    const std::string second = "hold 85 60 600\nidle\ntap 135 115\nidle\n";
    const std::string third = "hold 120 60 600\nidle\ntap 170 115\nidle\n";
    const int status = RunScript(third + TextsStep("green.txt") + kCancel + second + TextsStep("broken.txt") + kCancel,
                                 pictures_ / "blue.bmp");
    fs::remove(far, error);
    ASSERT_EQ(status, 0);
    const auto green = Texts("green.txt");
    ASSERT_TRUE(green.count(21235)) << "the sheet did not open";
    EXPECT_EQ(green.at(21235).text, "green.bmp");
    for (int id : {21237, 21232, 21233}) EXPECT_EQ(green.at(id).text, "<Image not loaded>") << id;
    EXPECT_EQ(green.at(21243).text, "0");
    EXPECT_EQ(green.at(21244).text, "0");
    EXPECT_EQ(green.at(21245).text, "0");
    EXPECT_EQ(green.at(21236).text, "56.30KB (57654 bytes)");
    EXPECT_FALSE(green.at(21234).text.empty());
    const auto broken = Texts("broken.txt");
    ASSERT_TRUE(broken.count(21235)) << "the sheet did not open";
    EXPECT_EQ(broken.at(21235).text, "broken.bmp");
    EXPECT_EQ(broken.at(21236).text, "56.30KB (57654 bytes)");
    if (farDate) {
        EXPECT_EQ(broken.at(21234).text, "") << "a date too far to show is no date";
    }

    const fs::path trip = pictures_ / "trip";
    fs::create_directories(trip);
    fs::copy_file(pictures_ / "blue.bmp", trip / "blue.bmp");
    fs::copy_file(pictures_ / "red.bmp", trip / "red.bmp");
    const fs::path album = pictures_ / "trip.mab";
    ASSERT_EQ(std::system((std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool album create '" + album.string() + "' '" +
                           (trip / "blue.bmp").string() + "' >/dev/null").c_str()),
              0);
    fs::remove(trip / "red.bmp");
    ASSERT_EQ(RunScript(second + TextsStep("gone.txt") + kCancel, album), 0);
    const auto gone = Texts("gone.txt");
    ASSERT_TRUE(gone.count(21235)) << "the sheet did not open";
    EXPECT_EQ(gone.at(21235).text, "red.bmp");
    EXPECT_EQ(gone.at(21236).text, "0.00KB (0 bytes)");
    EXPECT_EQ(gone.at(21234).text, "");
}

// A delay and a sound of the first picture's own: the show keeps the picture two seconds with
// its sound, and the album keeps both. Then the album's one sound, looping, round-trips.
TEST_F(PropertiesEndToEnd, DelayAndSoundsReachTheSlideShowAndTheAlbum)
{
    PresetOptions({{"SlideDelay", 5}, {"WndOnStartSlides", 0}, {"SlideInFullScreen", 0}});
    const fs::path sound = pictures_ / "voice.wav";
    ASSERT_EQ(std::system(("sox -n -r 22050 -c 1 -b 16 '" + sound.string() + "' synth 0.3 sine 440 2>/dev/null").c_str()), 0);
    const fs::path played = home_ / "played.wav";
    setenv("NIMBALO_SOUND", ("wav:" + played.string()).c_str(), 1);
    // The image's sound: its folder typed, the file picked in the sound chooser, which opens there.
    // Tapping a button puts the input panel, which covers the lower half, away again.
    const std::string own = "command 31904\nidle\n" + kFileInfoTab + kUseDefaultDelay + Type(kDelayX, kDelayY, "2") +
                            kWithSound + kThisImage + Type(kSoundX, kImageSoundY, "\\Pictures\\") + kThisImage +
                            "tap " + std::to_string(kChooseX) + " " + std::to_string(kImageSoundY) + "\n" +
                            ShotStep("chooser.png") + kFirstFile + TextsStep("own.txt") + ShotStep("own.png") + kOk;
    const std::string show = "command 17004\nidle\nwait 600\nadvance 1000\n" + ShotStep("one.png") + "advance 1000\n" +
                             ShotStep("two.png") + "command 17004\nidle\n";
    const std::string save = "command 17024\nidle\nkey Return\nidle\n";
    ASSERT_EQ(RunScript(own + show + save, pictures_ / "blue.bmp"), 0);

    const auto chosen = Texts("own.txt");
    EXPECT_EQ(chosen.at(21240).text, "\\Pictures\\voice.wav");
    EXPECT_EQ(chosen.at(21238).text, "2");
    // One second in, the first picture is still shown; at two the show has moved on.
    const Picture one = ReadPng(Shot("one.png")), two = ReadPng(Shot("two.png"));
    EXPECT_TRUE(Near(one.At(120, 200), Rgb{0, 0, 255}));
    EXPECT_FALSE(Near(two.At(120, 200), Rgb{0, 0, 255}));
    EXPECT_EQ(WavSamples(played).substr(0, 2000), WavSamples(sound).substr(0, 2000)) << "the picture's own sound played";

    const fs::path album = pictures_ / "New.mab";
    ASSERT_TRUE(fs::exists(album));
    const std::string listing = AlbumListing(album);
    EXPECT_NE(listing.find("blue.bmp\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\t2\t\\Pictures\\voice.wav\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("sound mode\tper-image"), std::string::npos) << listing;

    // The album's one sound, looping.
    const std::string all = "command 31904\nidle\n" + kFileInfoTab + kAllImages + kLoop +
                            Type(kSoundX, kAlbumSoundY, "\\Pictures\\voice.wav") + kOk + SaveAs("Trip.mab");
    ASSERT_EQ(RunScript(all, album), 0);
    const fs::path trip = pictures_ / "Trip.mab";
    const std::string saved = AlbumListing(trip);
    EXPECT_NE(saved.find("sound mode\talbum"), std::string::npos) << saved;
    EXPECT_NE(saved.find("album sound\t\\Pictures\\voice.wav"), std::string::npos) << saved;
    EXPECT_NE(saved.find("album sound loops\tyes"), std::string::npos) << saved;
    // The image keeps its own sound, as edited, behind the album's.
    EXPECT_NE(saved.find("\t2\t\\Pictures\\voice.wav\t"), std::string::npos) << saved;

    ASSERT_EQ(RunScript("command 31904\nidle\n" + kFileInfoTab + TextsStep("again.txt") + kCancel, trip), 0);
    const auto again = Texts("again.txt");
    EXPECT_TRUE(again.at(21251).checked);
    EXPECT_TRUE(again.at(21249).checked);
    EXPECT_TRUE(again.at(21246).checked);
    EXPECT_EQ(again.at(21239).text, "\\Pictures\\voice.wav");
    EXPECT_TRUE(again.at(21239).enabled);
    EXPECT_FALSE(again.at(21240).enabled);
}

TEST_F(PropertiesEndToEnd, CancelChangesNothing)
{
    const fs::path album = pictures_ / "trip.mab";
    const std::string create = std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool album create '" + album.string() + "' '" +
                               (pictures_ / "blue.bmp").string() + "' >/dev/null";
    ASSERT_EQ(std::system(create.c_str()), 0);
    const std::string before = AlbumListing(album);
    const std::string edits = "command 31904\nidle\n" + kFileInfoTab + kUseDefaultDelay + kWithSound + kLoop +
                              Type(kDelayX, kDelayY, "9") + Type(kSoundX, kAlbumSoundY, "\\Pictures\\x.wav") + kThisImage +
                              Type(kSoundX, kImageSoundY, "\\Pictures\\y.wav") + TextsStep("edited.txt") + kCancel;
    ASSERT_EQ(RunScript(edits + SaveAs("Again.mab"), album), 0);
    const auto edited = Texts("edited.txt");
    EXPECT_EQ(edited.at(21240).text, "\\Pictures\\y.wav") << "the edits were made";
    EXPECT_EQ(AlbumListing(pictures_ / "Again.mab"), before);
}

// A sound whose file (and folder) has gone: the chooser still opens, in the default folder, and
// cancelling it keeps the text; the slide show then runs silently.
TEST_F(PropertiesEndToEnd, ASoundThatNoLongerExistsKeepsTheShowSilent)
{
    PresetOptions({{"SlideDelay", 1}, {"WndOnStartSlides", 0}, {"SlideInFullScreen", 0}});
    const fs::path played = home_ / "played.wav";
    setenv("NIMBALO_SOUND", ("wav:" + played.string()).c_str(), 1);
    const std::string steps = "command 31904\nidle\n" + kFileInfoTab + kWithSound + kThisImage +
                              Type(kSoundX, kImageSoundY, "\\Nowhere\\gone.wav") + kThisImage + "tap " +
                              std::to_string(kChooseX) + " " + std::to_string(kImageSoundY) + "\n" +
                              ShotStep("chooser.png") + "tap 211 37\nidle\n" + TextsStep("kept.txt") + kOk +
                              "command 17004\nidle\nwait 300\nadvance 1000\n" + ShotStep("moved.png");
    ASSERT_EQ(RunScript(steps, pictures_ / "blue.bmp"), 0);
    EXPECT_EQ(Texts("kept.txt").at(21240).text, "\\Nowhere\\gone.wav");
    EXPECT_FALSE(Near(ReadPng(Shot("moved.png")).At(120, 200), Rgb{0, 0, 255})) << "the show went on";
    EXPECT_EQ(WavSamples(played), "") << "nothing was played";
}

// Typed texts longer than their fields hold: the delay keeps five digits and at most the longest
// delay an image keeps; a sound keeps the 259 characters a path holds.
TEST_F(PropertiesEndToEnd, TextsLongerThanTheirFieldsAreBounded)
{
    const std::string longSound = "\\Pictures\\" + std::string(300, 'a');
    const std::string edits = "command 31904\nidle\n" + kFileInfoTab + kUseDefaultDelay + kWithSound +
                              Type(kDelayX, kDelayY, "9999999") + Type(kSoundX, kAlbumSoundY, longSound) +
                              TextsStep("long.txt") + kOk + SaveAs("Long.mab");
    ASSERT_EQ(RunScript(edits, pictures_ / "blue.bmp"), 0);
    const auto typed = Texts("long.txt");
    EXPECT_EQ(typed.at(21238).text, "99999");
    EXPECT_EQ(typed.at(21239).text.size(), 259u);
    const std::string listing = AlbumListing(pictures_ / "Long.mab");
    EXPECT_NE(listing.find("\t65535\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("album sound\t\\Pictures\\" + std::string(249, 'a') + "\n"), std::string::npos) << listing;
}

}  // namespace

// The main frame in this process, on a head-less screen with a private registry and device.
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "app/settings_block.h"
#include "app/win_main.h"
#include "framework/registry_key.h"
#include "platform/display/screen.h"
#include "platform/fs/mount_table.h"
#include "platform/registry/registry.h"
#include "platform/shell/menu.h"
#include "platform/shell/shell.h"
#include "resources/program_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Dispatches everything queued, as the message loop would between two user actions.
void Pump()
{
    MSG message{};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("nimbalo-frame-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "device" / "My Documents");
        UseRegistryFile((folder_ / "registry.txt").string());
        SetDeviceRoot((folder_ / "device").string());
        DisplayOptions options;
        options.headless = true;
        std::string error;
        ASSERT_TRUE(StartDisplay(options, error)) << error;
        RegisterProgramResources(ProgramInstance());
        ASSERT_TRUE(StartShell(ProgramInstance()));
    }
    void TearDown() override
    {
        // The frame's end posts WM_QUIT; the next test starts with an empty queue.
        Pump();
        StopShell();
        StopDisplay();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

// A 4 x 3 24-bit BMP of one colour.
void WriteBmp(const fs::path& path, unsigned char blue)
{
    std::vector<unsigned char> bytes = {'B', 'M', 90, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0,
                                        3, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 36, 0, 0, 0};
    bytes.resize(54, 0);
    for (int i = 0; i < 12; ++i) bytes.insert(bytes.end(), {blue, 0, 0});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The program's frame started on "\My Documents\a.bmp" with its folder, the picture shown.
struct RunningFrame {
    CodecRegistry codecs;
    NimbaloApplication application{ProgramInstance(), u"Nimbalo"};
    MainFrame frame{u"\\My Documents\\a.bmp", codecs};

    bool Start()
    {
        if (!frame.CreateMainWindow(ProgramInstance())) return false;
        Pump();
        // The strip's background loader decodes the folder; its reports are served meanwhile.
        if (!WaitServingSentMessages([this] { return !frame.Loader().IsRunning(); }, 20000)) return false;
        Pump();
        return frame.View().HasImage();
    }
    ~RunningFrame() { DestroyWindow(frame.GetHandle()); }
};

struct ItemState {
    UINT id;
    bool checked, greyed;
};

void ExpectItems(MainFrame& frame, HMENU popup, std::initializer_list<ItemState> items)
{
    frame.OnInitMenuPopup(popup);
    for (const ItemState& item : items) {
        const UINT state = GetMenuState(popup, item.id, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_CHECKED) != 0, item.checked) << "check mark of " << item.id;
        EXPECT_EQ((state & MF_GRAYED) != 0, item.greyed) << "greying of " << item.id;
    }
}

TEST_F(FrameTest, TheImageMenuShowsWhatCanBeDoneAndHowThePictureIsShown)
{
    WriteBmp(folder_ / "device" / "My Documents" / "a.bmp", 200);
    WriteBmp(folder_ / "device" / "My Documents" / "b.bmp", 100);
    RunningFrame running;
    MainFrame& frame = running.frame;
    ASSERT_TRUE(running.Start());
    HMENU menu = LoadMenu(ProgramInstance(), 101);
    HMENU image = GetSubMenu(menu, 1), file = GetSubMenu(menu, 0);
    ExpectItems(frame, file, {{17026, false, false}, {17022, false, false}, {17024, false, false}, {17025, false, false},
                              {57665, false, false}, {17000, false, false}, {17304, false, false}, {17315, false, false},
                              {17302, false, false}, {17020, false, false}});
    // The first of two pictures, fitted, which for 4 x 3 pixels is 100 %.
    ExpectItems(frame, image, {{17003, false, false}, {17005, false, true}, {17001, false, true}, {17002, false, false},
                               {17006, false, false}, {17007, true, false}, {17012, true, false}, {17013, false, false},
                               {17016, false, false}, {17018, false, false}, {17028, false, false}, {17040, false, false},
                               {17021, false, false}, {17303, false, false}, {30059, false, false},
                               {17310, false, false}, {17311, false, false}, {17004, false, false}, {17314, false, false},
                               {31904, false, false}});
    for (UINT command : {17018u, 17013u, 17002u, 17001u}) {  // -90, 200 %, Next and back: the view stays
        SendMessage(frame.GetHandle(), WM_COMMAND, command, 0);
        Pump();
    }
    EXPECT_EQ(frame.View().Entry()->rotation, 270);
    ExpectItems(frame, image, {{17007, false, false}, {17012, false, false}, {17013, true, false}, {17016, false, false},
                               {17018, true, false}, {17028, false, false}});
    for (UINT command : {17006u, 17003u}) {  // Last, Full Screen
        SendMessage(frame.GetHandle(), WM_COMMAND, command, 0);
        Pump();
    }
    ExpectItems(frame, image, {{17003, true, false}, {17001, false, false}, {17002, false, true}, {17006, false, true}});
    // In full screen neither the browser nor the screenshot is offered.
    ExpectItems(frame, file, {{17026, false, true}, {17022, false, true}, {17025, false, false}, {57665, false, false},
                              {17304, false, true}});
    DestroyMenu(menu);
}

// Landscape output turns pictures, not the screen: with the automatic mode a picture wider than
// tall turns along the portrait view, and the All To commands set every picture's turn.
TEST_F(FrameTest, LandscapeModesTurnThePictures)
{
    WriteBmp(folder_ / "device" / "My Documents" / "a.bmp", 200);  // 4 x 3: wider than tall
    {
        RegistryKey options(kProgramKey, HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(options.Open(u"Options", true));
        options.WriteNumber(u"LandscapeMode", 2);
        options.WriteNumber(u"PrevHideBar", 1);  // the view alone fills the portrait screen
    }
    RunningFrame running;
    MainFrame& frame = running.frame;
    ASSERT_TRUE(running.Start());
    const ImageEntry& entry = *frame.View().Entry();
    EXPECT_EQ(entry.rotation, 90);
    EXPECT_NE(entry.viewFlags & VIEW_AUTO_ROTATE, 0u);
    struct Case {
        UINT command;
        int32_t rotation;
        bool automatic;
    } cases[] = {{17041, 90, false}, {17040, 0, false}, {17042, 90, true}};  // Landscape, Portrait, Auto
    for (const Case& c : cases) {
        SendMessage(frame.GetHandle(), WM_COMMAND, c.command, 0);
        Pump();
        EXPECT_EQ(entry.rotation, c.rotation) << c.command;
        EXPECT_EQ((entry.viewFlags & VIEW_AUTO_ROTATE) != 0, c.automatic) << c.command;
    }
}

TEST_F(FrameTest, TheFileOpenedIsTheOneTheSettingsKeep)
{
    CodecRegistry codecs;
    NimbaloApplication application(ProgramInstance(), u"Nimbalo");
    MainFrame frame(u"\\My Documents\\a.jpg", codecs);
    ASSERT_TRUE(frame.CreateMainWindow(ProgramInstance()));
    std::ofstream(folder_ / "device" / "My Documents" / "b.jpg") << "not a picture";
    ASSERT_TRUE(StoreFileName(u"\\My Documents\\b.jpg"));
    SendMessage(frame.GetHandle(), MSG_OPEN_STORED_FILE, 0, 0);
    EXPECT_EQ(std::u16string(frame.GetCurrentFile()), u"\\My Documents\\b.jpg");
    EXPECT_EQ(std::u16string(frame.Settings().currentFile), u"\\My Documents\\b.jpg")
        << "the block the Options sheet copies and the shutdown saves holds the same file";
    DestroyWindow(frame.GetHandle());
}

TEST_F(FrameTest, StepsPastTheEndsOfTheFolderOnlyBeep)
{
    const fs::path documents = folder_ / "device" / "My Documents";
    WriteBmp(documents / "a.bmp", 200);
    WriteBmp(documents / "b.bmp", 100);
    RunningFrame running;
    ASSERT_TRUE(running.Start());
    ImageList& list = running.frame.List();
    ASSERT_EQ(list.Count(), 2);
    struct Step {
        UINT command;
        int current, beeps;
    };
    const Step steps[] = {{ID_PREVIOUS_IMAGE, 0, 1}, {ID_FIRST_IMAGE, 0, 1}, {ID_NEXT_IMAGE, 1, 0},
                          {ID_NEXT_IMAGE, 1, 1},     {ID_LAST_IMAGE, 1, 1}};
    for (const Step& step : steps) {
        const int beeps = BeepCount();
        SendMessage(running.frame.GetHandle(), WM_COMMAND, step.command, 0);
        Pump();
        EXPECT_EQ(list.currentIndex, step.current) << step.command;
        EXPECT_EQ(BeepCount() - beeps, step.beeps) << step.command;
    }
}

}  // namespace

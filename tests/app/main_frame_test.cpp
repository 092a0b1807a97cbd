// The main frame in this process, on a head-less screen with a private registry and device.
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "app/settings_block.h"
#include "app/win_main.h"
#include "platform/display/screen.h"
#include "platform/fs/mount_table.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "resources/program_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("nimbalo-frame-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "device");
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
        StopShell();
        StopDisplay();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(FrameTest, TheFileOpenedIsTheOneTheSettingsKeep)
{
    CodecRegistry codecs;
    NimbaloApplication application(ProgramInstance(), u"Nimbalo");
    MainFrame frame(u"\\My Documents\\a.jpg", codecs);
    ASSERT_TRUE(frame.CreateMainWindow(ProgramInstance()));
    ASSERT_TRUE(StoreFileName(u"\\My Documents\\b.jpg"));
    SendMessage(frame.GetHandle(), MSG_OPEN_STORED_FILE, 0, 0);
    EXPECT_EQ(std::u16string(frame.GetCurrentFile()), u"\\My Documents\\b.jpg");
    EXPECT_EQ(std::u16string(frame.Settings().currentFile), u"\\My Documents\\b.jpg")
        << "the block the Options sheet copies and the shutdown saves holds the same file";
    DestroyWindow(frame.GetHandle());
}

}  // namespace

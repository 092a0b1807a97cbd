// The media-player control hosted as the program hosts it: set up at start, it opens a WMV
// file made by ffmpeg and the host takes the clip's picture size; Windows Media files load as
// a placeholder for it, a broken header fails the load, and with the control's library missing
// the control counts as missing and the files do not load.
#include "imaging/frame_source.h"
#include "outside/media_player/media_player_api.h"
#include "platform/controls/common_controls.h"
#include "platform/registry/registry.h"
#include "platform/system/wide_text.h"
#include "platform/window/window.h"
#include "tests/imaging/image_test_support.h"
#include "video/media_player_host.h"
#include "video/media_readers.h"

#include <gtest/gtest.h>

namespace {

class MediaPlayerHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterMediaReaders();
        RegisterStandardControls();  // as the program's start does
    }
    void SetUp() override
    {
        UseRegistryFile(folder_.Path("registry"));
        clip_ = folder_.Path("clip.wmv");
        ASSERT_TRUE(Shell("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=176x144:rate=25:duration=1 -c:v wmv2 '" +
                          clip_ + "'"));
    }
    void TearDown() override { StopMediaPlayerHost(); }

    TempFolder folder_;
    std::string clip_;
};

TEST_F(MediaPlayerHostTest, OpensAClipAndTakesItsPictureSize)
{
    StartMediaPlayerHost(nullptr);
    ASSERT_TRUE(MediaPlayerAvailable());
    EXPECT_TRUE(OpenInMediaPlayer(Utf8ToWide(clip_)));
    RECT placed{};
    GetWindowRect(MediaPlayerHostWindow(), &placed);
    EXPECT_EQ(placed.right - placed.left, 176);
    EXPECT_EQ(placed.bottom - placed.top, 144);
    EXPECT_TRUE(IsWindowVisible(MediaPlayerHostWindow()));
    EXPECT_TRUE(PlayInMediaPlayer());
    StopMediaPlayer();
    HideMediaPlayer();
    EXPECT_FALSE(IsWindowVisible(MediaPlayerHostWindow()));
    EXPECT_FALSE(OpenInMediaPlayer(Utf8ToWide(folder_.Path("missing.wmv"))));
    StopMediaPlayerHost();
    EXPECT_FALSE(MediaPlayerAvailable());
}

TEST_F(MediaPlayerHostTest, WindowsMediaFilesLoadAsAPlaceholderAndBrokenHeadersFail)
{
    StartMediaPlayerHost(nullptr);
    ASSERT_TRUE(MediaPlayerAvailable());
    {
        LoadResult result;
        LoadFile(result, clip_);
        ASSERT_EQ(result.error, IMGERR_OK);
        ASSERT_NE(result.loaded.image.frameSource, nullptr);
        EXPECT_EQ(result.loaded.image.frameSource->Kind(), PlaybackKind::Hosted);
        EXPECT_EQ(result.loaded.image.frameSource->frameCount, 2);
        EXPECT_EQ(ImageWidth(result.loaded.image), 1);
    }
    std::vector<uint8_t> bytes = ReadBytes(clip_);
    std::vector<uint8_t> lyingSize(bytes.begin(), bytes.begin() + 64);
    lyingSize[20] = 0x7F;  // a header object far larger than the file
    std::vector<uint8_t> wrongId = bytes;
    wrongId[3] ^= 0xFF;
    const std::pair<const char*, std::vector<uint8_t>> broken[] = {
        {"lying.wmv", lyingSize}, {"wrong-id.asf", wrongId}, {"short.wmv", {bytes.begin(), bytes.begin() + 10}}};
    for (const auto& [name, content] : broken) {
        WriteBytes(folder_ / name, content);
        LoadResult result;
        LoadFile(result, folder_ / name);
        EXPECT_EQ(result.error, IMGERR_CORRUPT) << name;
        EXPECT_EQ(result.loaded.image.frameSource, nullptr) << name;
    }
}

TEST_F(MediaPlayerHostTest, ControlLibraryMissingLeavesTheControlMissing)
{
    // The class registered to a library the program's folder does not hold.
    HKEY server = nullptr;
    const std::u16string key = u"CLSID\\" + StringFromGUID(CLSID_MediaPlayer) + u"\\InprocServer32";
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &server, nullptr),
              ERROR_SUCCESS);
    const std::u16string missing = u"\\Program Files\\Nimbalo\\no-such-player.dll";
    RegSetValueEx(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(missing.c_str()),
                  DWORD((missing.size() + 1) * sizeof(char16_t)));
    RegCloseKey(server);
    StartMediaPlayerHost(nullptr);
    EXPECT_FALSE(MediaPlayerAvailable());
    EXPECT_EQ(MediaPlayerHostWindow(), nullptr);
    LoadResult result;
    LoadFile(result, clip_);
    EXPECT_EQ(result.error, IMGERR_NO_READER);
    EXPECT_FALSE(OpenInMediaPlayer(Utf8ToWide(clip_)));
}

}  // namespace

// The media-player control hosted as the program hosts it: set up at start, it opens a WMV
// file made by ffmpeg, or the address of one on a loopback web server, and the host takes the
// clip's picture size; Windows Media files and links load as a placeholder for it, a broken
// header fails the load, and with the control's library missing the control counts as missing
// and neither files nor links load.
#include "imaging/frame_source.h"
#include "outside/media_player/media_player_api.h"
#include "platform/controls/common_controls.h"
#include "platform/registry/registry.h"
#include "platform/system/wide_text.h"
#include "platform/window/window.h"
#include "tests/imaging/image_test_support.h"
#include "tests/net/loopback_server.h"
#include "video/media_player_host.h"
#include "video/media_readers.h"
#include "video/windows_media_clip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

    // A link file holding `address`, as a server or the address dialog leaves one.
    std::string WriteLink(const std::string& address)
    {
        const std::string link = folder_.Path("clip.url");
        std::ofstream(link, std::ios::binary) << address << "\r\n";
        return link;
    }

    TempFolder folder_;
    std::string clip_;
};

// At start the disabled focus button takes the keyboard, so the control never does. Closed
// while another clip plays, the control goes with its host; the next clip opened makes them
// again, inside the main window, without taking the keyboard from it.
TEST_F(MediaPlayerHostTest, TheFocusButtonHasTheKeyboardAndAClosedControlIsMadeAgain)
{
    StartMediaPlayerHost(nullptr);
    ASSERT_TRUE(MediaPlayerAvailable());
    const HWND first = MediaPlayerHostWindow();
    const HWND button = GetDlgItem(first, 1010);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_FALSE(IsWindowEnabled(button));

    const HWND mainWindow = CreateWindowEx(0, u"BUTTON", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                           nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    AttachMediaPlayerHost(mainWindow);
    EXPECT_EQ(GetParent(first), mainWindow);
    SetFocus(mainWindow);
    ASSERT_TRUE(OpenInMediaPlayer(Utf8ToWide(clip_)));
    EXPECT_TRUE(PlayInMediaPlayer());

    CloseMediaPlayer();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(MediaPlayerHostWindow(), nullptr);
    EXPECT_TRUE(MediaPlayerAvailable());
    EXPECT_FALSE(PlayInMediaPlayer());

    ASSERT_TRUE(OpenInMediaPlayer(Utf8ToWide(clip_)));
    const HWND again = MediaPlayerHostWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetParent(again), mainWindow);
    EXPECT_TRUE(IsWindowVisible(again));
    RECT placed{};
    GetWindowRect(again, &placed);
    EXPECT_EQ(placed.right - placed.left, 176);
    EXPECT_EQ(GetFocus(), mainWindow);
    EXPECT_TRUE(PlayInMediaPlayer());
    StopMediaPlayerHost();
    DestroyWindow(mainWindow);
}

// Nothing is fetched while the link loads: the control fetches the clip itself once it is
// handed the address. Links to local files or with other schemes do not load.
TEST_F(MediaPlayerHostTest, AnAsfLinkHandsItsAddressToTheControl)
{
    const std::filesystem::path served = folder_ / "served";
    std::filesystem::create_directories(served);
    std::filesystem::copy_file(clip_, served / "clip.asf");
    LoopbackServer server(std::string(NIMBALO_SOURCE_DIR) + "/tests/net/clip_server.py", {served.string()});
    ASSERT_GT(server.Port(), 0) << "python3 clip server";
    StartMediaPlayerHost(nullptr);
    ASSERT_TRUE(MediaPlayerAvailable());

    LoadResult result;
    LoadFile(result, WriteLink(server.Url("/ok/clip.asf")));
    ASSERT_EQ(result.error, IMGERR_OK);
    const auto* source = dynamic_cast<const WindowsMediaSource*>(result.loaded.image.frameSource);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Address(), server.WideUrl("/ok/clip.asf"));
    EXPECT_FALSE(std::filesystem::exists(served / "ranges.log")) << "the load fetched the clip";

    EXPECT_TRUE(OpenInMediaPlayer(source->Address()));
    RECT placed{};
    GetWindowRect(MediaPlayerHostWindow(), &placed);
    EXPECT_EQ(placed.right - placed.left, 176);
    EXPECT_EQ(placed.bottom - placed.top, 144);
    EXPECT_TRUE(PlayInMediaPlayer());
    StopMediaPlayer();
    EXPECT_FALSE(OpenInMediaPlayer(server.WideUrl("/status/404"))) << "an address the control cannot open";

    const std::string refusedLinks[] = {"file://" + served.string() + "/clip.asf", served.string() + "/clip.asf",
                                        "ftp://127.0.0.1/clip.asf"};
    for (const std::string& refused : refusedLinks) {
        LoadResult link;
        LoadFile(link, WriteLink(refused));
        EXPECT_NE(link.error, IMGERR_OK) << refused;
        EXPECT_EQ(link.loaded.image.frameSource, nullptr) << refused;
    }
}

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

// A server that takes the connection and then never answers: the control gives up on the
// address instead of holding the program.
TEST_F(MediaPlayerHostTest, AServerThatNeverAnswersFailsTheOpen)
{
    LoopbackServer server(std::string(NIMBALO_SOURCE_DIR) + "/tests/outside/silent_server.py");
    ASSERT_GT(server.Port(), 0) << "python3 silent server";
    StartMediaPlayerHost(nullptr);
    ASSERT_TRUE(MediaPlayerAvailable());
    EXPECT_FALSE(OpenInMediaPlayer(server.WideUrl("/clip.asf")));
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
    // A link to a clip on a web server is refused the same way, and counts as Windows Media
    // for the warning.
    const std::string link = WriteLink("http://127.0.0.1:9/clip.asf");
    LoadResult linked;
    LoadFile(linked, link);
    EXPECT_EQ(linked.error, IMGERR_NO_READER);
    EXPECT_TRUE(NamesWindowsMedia(Utf8ToWide(link)));
    EXPECT_TRUE(NamesWindowsMedia(Utf8ToWide(clip_)));
    EXPECT_FALSE(NamesWindowsMedia(Utf8ToWide(WriteLink("http://127.0.0.1:9/clip.avi"))));
}

}  // namespace

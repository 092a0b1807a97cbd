// The slide show's timing and sounds against a stand-in frame: the timers run on the manual
// clock, so each test says exactly how much time passes.
#include "slideshow/slide_show.h"

#include "../services/sound_test_support.h"
#include "album/frame_messages.h"
#include "album/image_list.h"
#include "platform/fs/mount_table.h"
#include "platform/sound/play_sound.h"
#include "platform/sound/sound_backend.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SlideShow* g_show = nullptr;
std::vector<WPARAM> g_navigations;

// The main window's part: stop the timer, hand it to the show; record navigation requests.
LRESULT FrameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        KillTimer(hwnd, wParam);
        if (g_show) g_show->OnTimer(wParam);
        return 0;
    }
    if (message == MSG_NAVIGATE) {
        g_navigations.push_back(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Pump()
{
    MSG message{};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
}

struct FakeFrame : SlideShowHost {
    HWND window = nullptr;
    SettingsBlock settings{};
    bool hasSlide = true;
    Slide slide;
    uint32_t albumFlags = 0;
    std::u16string albumSound;
    int optionsShown = 0;
    std::vector<bool> fullScreen;

    HWND MainWindow() const override { return window; }
    const SettingsBlock& Settings() const override { return settings; }
    bool CurrentSlide(Slide* out) override
    {
        *out = slide;
        return hasSlide;
    }
    uint32_t AlbumFlags() override { return albumFlags; }
    std::u16string AlbumSoundPath() override { return albumSound; }
    void ShowSlideOptions() override { ++optionsShown; }
    void SetFullScreen(bool on) override { fullScreen.push_back(on); }
};

class SlideShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = FrameProcedure;
            wc.lpszClassName = u"SlideShowTestFrame";
            RegisterClass(&wc);
            UseManualTimerClock();
            registered = true;
        }
        frame_.window = CreateWindowEx(0, u"SlideShowTestFrame", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        frame_.settings.slideDelay = 5;
        frame_.slide.state = LOAD_DONE;
        g_show = &show_;
        g_navigations.clear();
    }
    void TearDown() override
    {
        show_.Stop();
        g_show = nullptr;
        DestroyWindow(frame_.window);
        Pump();
    }
    // Lets `ms` pass on the timers' clock and handles what fell due.
    void Pass(int ms)
    {
        AdvanceTimerClock(ms);
        Pump();
    }

    FakeFrame frame_;
    SlideShow show_;
};

TEST_F(SlideShowTest, WaitsWhileThePictureLoadsThenKeepsItsDelay)
{
    frame_.slide.state = LOAD_BUSY;
    show_.Start(frame_);
    EXPECT_EQ(NextTimerDueMs(), int(kSlideCheckMs));
    Pass(kSlideCheckMs);
    EXPECT_EQ(NextTimerDueMs(), int(kSlideCheckMs));  // still loading: looked at again
    frame_.slide.state = LOAD_DONE;
    frame_.slide.delay = 2;
    Pass(kSlideCheckMs);
    EXPECT_EQ(NextTimerDueMs(), 2000);
    EXPECT_TRUE(g_navigations.empty());
    Pass(2000);
    EXPECT_EQ(g_navigations, std::vector<WPARAM>{WPARAM(NAV_NEXT)});
    EXPECT_EQ(NextTimerDueMs(), -1);  // the next wait starts once the frame has navigated
}

TEST_F(SlideShowTest, DelaysComeFromThePictureOrTheSettingsAndAreAtLeastASecond)
{
    struct Case {
        uint16_t own;
        DWORD setting;
        int64_t ms;
    };
    for (const Case c : {Case{2, 5, 2000}, Case{0, 5, 5000}, Case{0, 0, 1000}, Case{0, 0xFFFFFFFF, int64_t(0xFFFFFFFF) / 1000 * 1000}}) {
        SCOPED_TRACE(c.setting);
        frame_.slide.delay = c.own;
        frame_.settings.slideDelay = c.setting;
        show_.Start(frame_);
        show_.Schedule();
        EXPECT_EQ(NextTimerDueMs(), c.ms);
        show_.Stop();
    }
}

// A failed picture keeps its time too; the direction and the wrap bit go with every step.
TEST_F(SlideShowTest, AskForTheNextPictureInTheChosenDirection)
{
    frame_.slide.state = LOAD_FAILED;
    frame_.settings.slideDelay = 1;
    struct Case {
        DWORD direction, repeat;
        WPARAM code;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0x81}, Case{2, 1, 0x82}}) {
        frame_.settings.slideDirection = c.direction;
        frame_.settings.slideRepeat = c.repeat;
        g_navigations.clear();
        show_.Start(frame_);
        Pass(1000);
        EXPECT_EQ(g_navigations, std::vector<WPARAM>{c.code});
        show_.Stop();
    }
}

TEST_F(SlideShowTest, StartShowsTheSlidesPageAndFullScreenAndStopUndoesIt)
{
    frame_.settings.wndOnStartSlides = 1;
    frame_.settings.slideInFullScreen = 1;
    show_.Start(frame_);
    show_.Start(frame_);  // running: nothing more
    EXPECT_EQ(frame_.optionsShown, 1);
    EXPECT_TRUE(show_.IsRunning());
    show_.Stop();
    EXPECT_EQ(frame_.fullScreen, (std::vector<bool>{true, false}));
    EXPECT_EQ(NextTimerDueMs(), -1);
    Pass(10000);
    EXPECT_TRUE(g_navigations.empty());

    frame_.settings.slideInFullScreen = 0;
    frame_.fullScreen.clear();
    show_.Start(frame_);
    show_.Stop();
    EXPECT_TRUE(frame_.fullScreen.empty());
}

TEST_F(SlideShowTest, AnEmptyListArmsNoTimer)
{
    frame_.hasSlide = false;
    show_.Start(frame_);
    EXPECT_EQ(NextTimerDueMs(), -1);
}

class SlideShowSoundTest : public SlideShowTest {
protected:
    void SetUp() override
    {
        SlideShowTest::SetUp();
        root_ = TestFolder("slideshow-sound");
        SetDeviceRoot(root_);
        // Real-time pace, so a looping sound keeps the device until it is stopped.
        SelectSoundBackend(SoundBackend::WavFile, root_ + "/out.wav", 1.0);
        WriteBytes(root_ + "/My Documents/a.wav", MakeWav(8000, 1, 16, Ramp(800)));
    }
    void TearDown() override
    {
        SlideShowTest::TearDown();
        PlaySound(nullptr, nullptr, 0);
        SelectSoundBackend(SoundBackend::Automatic);
    }
    std::string root_;
};

TEST_F(SlideShowSoundTest, TheAlbumSoundPlaysFromStartToStop)
{
    frame_.albumFlags = SOUND_ALBUM | ALBUM_SOUND_LOOP;
    frame_.albumSound = u"\\My Documents\\a.wav";
    show_.Start(frame_);
    EXPECT_TRUE(IsSystemSoundPlaying());
    show_.Stop();
    EXPECT_FALSE(IsSystemSoundPlaying());
}

TEST_F(SlideShowSoundTest, EachPictureStopsThePreviousSoundAndMissingSoundsAreSilent)
{
    frame_.albumFlags = SOUND_PER_IMAGE;
    frame_.slide.sound = u"\\My Documents\\a.wav";
    frame_.slide.soundLoops = true;
    show_.Start(frame_);
    EXPECT_TRUE(IsSystemSoundPlaying());
    frame_.slide.sound.clear();
    show_.Schedule();
    EXPECT_FALSE(IsSystemSoundPlaying());
    frame_.slide.sound = u"\\My Documents\\gone.wav";
    show_.Schedule();
    EXPECT_FALSE(IsSystemSoundPlaying());
    EXPECT_NE(NextTimerDueMs(), -1);  // the show goes on, silently
}

}  // namespace

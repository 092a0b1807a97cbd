// The clip frame source on its own clock: frames come when their time is due, late ones are
// dropped rather than the clock held back, the clip loops, and a pause keeps its place for the
// next start while a seek moves it.
#include "imaging/dib_image.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "platform/system/wide_text.h"
#include "tests/video/clip_fixture.h"
#include "video/clip_frame_source.h"
#include "video/clip_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 16;
constexpr int kFrames = 45;  // 4.5 s at 10 frames a second
constexpr int64_t kFrameUs = 100000;

class ClipFrameSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = clip_fixture::MakeClip("source.avi", kSide, kSide, kFrames, "-c:v rawvideo -pix_fmt bgr24");
        ASSERT_FALSE(path_.empty());
        ClipReader reader;
        ASSERT_EQ(reader.Open(path_), CLIP_OK);
        for (uint32_t f = 0; f < kFrames; ++f) {
            std::vector<uint8_t> frame(reader.FrameBytes(false));
            ASSERT_TRUE(reader.DecodeFrame(f, frame.data(), false));
            frames_.push_back(frame);
        }
    }

    // Shows the frame due at `us` and checks the playback buffer holds what was answered.
    int32_t ShowAt(int64_t us, uint32_t flags = 0)
    {
        now_ = us;
        FrameRequest request;
        request.flags = flags;
        const int32_t shown = source_.ShowFrame(request);
        if (shown >= 0) {
            EXPECT_EQ(source_.BufferFrame(), shown);
            EXPECT_EQ(std::memcmp(source_.PlaybackBuffer().data(), frames_[size_t(shown)].data(), frames_[0].size()), 0)
                << "frame " << shown;
        }
        return shown;
    }

    std::string path_;
    std::vector<std::vector<uint8_t>> frames_;
    int64_t now_ = 0;
    ClipFrameSource source_{kFrames, kSide, kSide, [this] { return now_; }};
};

TEST_F(ClipFrameSourceTest, FramesFollowTheClockAndLateOnesAreDropped)
{
    ASSERT_EQ(source_.OpenClip(nullptr, Utf8ToWide(path_).c_str()), 0);
    EXPECT_EQ(ShowAt(0, SHOWF_RESTART), 0);
    EXPECT_EQ(ShowAt(kFrameUs / 2), 0);  // the next one is not due yet
    now_ = kFrameUs / 2;
    EXPECT_EQ(source_.MillisecondsUntilDue(), 50);
    EXPECT_EQ(ShowAt(kFrameUs), 1);
    // Two seconds in, frame 20 is shown at once: the frames in between are not.
    EXPECT_EQ(ShowAt(20 * kFrameUs), 20);
    EXPECT_EQ(ShowAt(20 * kFrameUs + 10), 20);
    // Past the end the clip starts again.
    EXPECT_EQ(ShowAt((kFrames + 3) * kFrameUs), 3);
    source_.CloseClip();
}

TEST_F(ClipFrameSourceTest, APauseKeepsItsPlaceAndASeekMovesIt)
{
    ASSERT_EQ(source_.OpenClip(nullptr, Utf8ToWide(path_).c_str()), 0);
    EXPECT_EQ(ShowAt(0, SHOWF_RESTART), 0);
    EXPECT_EQ(ShowAt(5 * kFrameUs), 5);
    DibImage still;
    ASSERT_TRUE(CreateDib(still, 24, kSide, kSide));
    std::unique_ptr<ImageFile> file = OpenImageFile(Utf8ToWide(path_).c_str());
    ASSERT_TRUE(file);
    ASSERT_EQ(source_.RenderStill(*file, still, STILL_FROM_BUFFER_PAUSED), IMGERR_OK);
    source_.CloseClip();
    EXPECT_TRUE(source_.IsPaused());
    // Much later, the next start goes on with the frame after the paused one.
    now_ = 100 * kFrameUs;
    ASSERT_EQ(source_.OpenClip(nullptr, Utf8ToWide(path_).c_str()), 0);
    EXPECT_EQ(ShowAt(100 * kFrameUs), 6);
    EXPECT_EQ(ShowAt(101 * kFrameUs), 7);
    source_.SeekClip(40);
    EXPECT_EQ(ShowAt(101 * kFrameUs), 40);
    EXPECT_EQ(ShowAt(102 * kFrameUs), 41);
    source_.DropPause();
    source_.CloseClip();
    ReleaseImage(still);
}

TEST_F(ClipFrameSourceTest, AnotherClipUnderTheSameNameIsNotPlayed)
{
    ClipFrameSource other(kFrames - 1, kSide, kSide, [this] { return now_; });
    EXPECT_NE(other.OpenClip(nullptr, Utf8ToWide(path_).c_str()), 0);
    EXPECT_NE(source_.OpenClip(nullptr, u"/nowhere/missing.avi"), 0);
}

}  // namespace

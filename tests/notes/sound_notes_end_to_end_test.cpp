// Record Sound in the real program, with a WAV file standing in for the microphone: the
// recording is saved beside the picture, attached to it, kept in the album, and plays.
#include "tests/app/view_end_to_end.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The recorder bar opens centred under the task bar.
const std::string kTapRecord = "tap 35 38\n";
const std::string kTapClose = "tap 200 38\n";

class SoundNotesEndToEnd : public ViewEndToEnd {
protected:
    void SetUp() override
    {
        ViewEndToEnd::SetUp();
        spoken_ = home_ / "spoken.wav";
        const std::string command = "sox -n -r 22050 -c 1 -b 16 '" + spoken_.string() + "' synth 0.3 sine 440 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        setenv("NIMBALO_WAVE_IN", ("wav:" + spoken_.string()).c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("NIMBALO_WAVE_IN");
        unsetenv("NIMBALO_SOUND");
        ViewEndToEnd::TearDown();
    }

    fs::path spoken_;
};

TEST_F(SoundNotesEndToEnd, RecordingIsSavedBesideThePictureAttachedAndPlays)
{
    const fs::path picture = Make("cat.bmp", "-size 60x40 xc:orange -type TrueColor", "BMP3:");
    ASSERT_EQ(RunScript("idle\ncommand 17027\nidle\n" + ShotStep("recorder.png") + kTapRecord + "idle\n" +
                            ShotStep("recording.png") + kTapClose + "idle\n" + ShotStep("save.png") +
                            "key Return\nidle\ncommand 17024\nidle\nkey Return\nidle\n",
                        picture),
              0);
    const fs::path sound = pictures_ / "cat.wav";
    ASSERT_TRUE(fs::exists(sound)) << "the proposed name beside the picture";
    const std::string recorded = WavSamples(sound);
    EXPECT_EQ(recorded.size(), WavSamples(spoken_).size());
    EXPECT_EQ(recorded, WavSamples(spoken_));

    const fs::path album = pictures_ / "New.mab";
    ASSERT_TRUE(fs::exists(album));
    EXPECT_NE(FileBytes(album).find("c\0a\0t\0.\0w\0a\0v", 0, 13), std::string::npos) << "the album names the sound";

    // Recording again opens the recorder on the attached sound, which plays at once.
    const fs::path played = home_ / "played.wav";
    setenv("NIMBALO_SOUND", ("wav:" + played.string()).c_str(), 1);
    ASSERT_EQ(RunScript("idle\ncommand 17027\nidle\nwait 600\n" + kTapClose + "idle\n", album), 0);
    EXPECT_EQ(WavSamples(played).substr(0, 2000), recorded.substr(0, 2000));
    EXPECT_EQ(WavSamples(sound), recorded) << "closing without recording leaves the sound";
}

TEST_F(SoundNotesEndToEnd, NoInputDeviceAttachesNothing)
{
    setenv("NIMBALO_WAVE_IN", "none", 1);
    const fs::path picture = Make("dog.bmp", "-size 60x40 xc:green -type TrueColor", "BMP3:");
    ASSERT_EQ(RunScript("idle\ncommand 17027\nidle\n" + kTapRecord + "idle\n" + ShotStep("none.png") + kTapClose +
                            "idle\n",
                        picture),
              0);
    EXPECT_FALSE(fs::exists(pictures_ / "dog.wav"));
}

}  // namespace

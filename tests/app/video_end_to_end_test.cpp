// The video player in the real program: clips made by ffmpeg's encoders open as their first
// frame, step, play, pause, resume and stop, and the frames shown are compared with ffmpeg's own
// decode of the same frames; the slider seeks, Save Single Frame writes the frame shown, sound
// reaches the sound device, and bad files never end the program.
#include "end_to_end_support.h"
#include "tests/net/loopback_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A 176 × 144 clip is shown unscaled in the middle of the 240 × 268 view below the task bar
// (ffmpeg's Apple Video encoder fails on frames 160 pixels wide).
constexpr int kClipWidth = 176;
constexpr int kClipHeight = 144;
constexpr int kClipLeft = (240 - kClipWidth) / 2;
constexpr int kTaskBarHeight = 26;
constexpr int kClipTop = kTaskBarHeight + (268 - kClipHeight) / 2;
constexpr int kClipFrames = 30;  // 2 s at 15 frames a second

constexpr int kPlay = 30090, kStop = 30091, kFirst = 30092, kPrevious = 30093, kNext = 30094, kLast = 30095;
constexpr int kSlider = 17323, kSaveFrame = 17301, kExit = 57665;

struct ClipKind {
    const char* name;
    const char* file;     // the clip's file name (its extension chooses the container)
    const char* encoder;  // ffmpeg's options for the video (and sound)
    const char* reference = "";  // ffmpeg's options for decoding it as the program does
};

// The MPEG-4 decoder turns YUV into RGB by the HD (BT.709) factors; ffmpeg takes BT.601 for
// clips this small unless told.
constexpr const char* kAsHd = "-vf scale=in_color_matrix=bt709";

const ClipKind kClipKinds[] = {
    {"CinepakAvi", "clip.avi", "-c:v cinepak"},
    {"Video1Avi", "clip.avi", "-c:v msvideo1"},
    {"MotionJpegAvi", "clip.avi", "-c:v mjpeg -q:v 2"},
    {"RawAvi", "clip.avi", "-c:v rawvideo -pix_fmt bgr24"},
    {"Mpeg4XvidAvi", "clip.avi", "-c:v mpeg4 -q:v 2 -vtag XVID", kAsHd},
    {"CinepakQuickTime", "clip.mov", "-c:v cinepak"},
    {"AppleVideoQuickTime", "clip.mov", "-c:v rpza"},
    {"AppleAnimationQuickTime", "clip.mov", "-c:v qtrle"},
    {"RawQuickTime", "clip.mov", "-c:v rawvideo -pix_fmt argb"},
    {"Mpeg4QuickTime", "clip.mov", "-c:v mpeg4 -q:v 2", kAsHd},
};

void PrintTo(const ClipKind& kind, std::ostream* out) { *out << kind.name; }

bool ClipColoursAgree(Rgb a, Rgb b)
{
    // The screen keeps 5-6-5 bits, and decoders round colour conversions their own way.
    return std::abs(a.r - b.r) <= 20 && std::abs(a.g - b.g) <= 20 && std::abs(a.b - b.b) <= 20;
}

// The share of the clip's pixels on screen at (left, top) that agree with `frame`.
double AgreementAt(const Picture& shot, const Picture& frame, int left, int top)
{
    if (frame.width != kClipWidth || frame.height != kClipHeight || shot.width < left + kClipWidth ||
        shot.height < top + kClipHeight || top < 0)
        return 0;
    int agreeing = 0;
    for (int y = 0; y < kClipHeight; ++y)
        for (int x = 0; x < kClipWidth; ++x) agreeing += ClipColoursAgree(shot.At(left + x, top + y), frame.At(x, y));
    return double(agreeing) / double(kClipWidth * kClipHeight);
}

// The same for the clip in the view, which moves up by half the slider's height when the
// slider is shown.
double Agreement(const Picture& shot, const Picture& frame)
{
    double best = 0;
    for (int top = kClipTop - 8; top <= kClipTop; ++top) best = std::max(best, AgreementAt(shot, frame, kClipLeft, top));
    return best;
}

class VideoEndToEnd : public EndToEnd {
protected:
    // A 2-second test-pattern clip (with a tone when `sound` is given) made by ffmpeg.
    fs::path MakeClip(const std::string& file, const std::string& encoder, const std::string& sound = "")
    {
        const fs::path folder = home_ / "clips";
        fs::create_directories(folder);
        const fs::path clip = folder / file;
        const std::string input = "-f lavfi -i testsrc=size=176x144:rate=15:duration=2" +
                                  (sound.empty() ? std::string() : " -f lavfi -i sine=frequency=440:duration=2:sample_rate=22050 " + sound);
        const std::string command = "ffmpeg -v error -y " + input + " " + encoder + " '" + clip.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return clip;
    }

    // ffmpeg's decode of every frame of the clip.
    std::vector<Picture> Reference(const fs::path& clip, const std::string& options = "")
    {
        const fs::path folder = home_ / "reference";
        fs::create_directories(folder);
        const std::string command = "ffmpeg -v error -y -i '" + clip.string() + "' " + options + " -pix_fmt rgb24 '" + (folder / "f%03d.png").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<Picture> frames;
        for (int n = 1; fs::exists(folder / Name(n)); ++n) frames.push_back(ReadPng(folder / Name(n)));
        return frames;
    }

    // The frame of `frames` the screenshot shows, or -1.
    static int ShownFrame(const Picture& shot, const std::vector<Picture>& frames)
    {
        int best = -1;
        double bestAgreement = 0.97;
        for (size_t i = 0; i < frames.size(); ++i)
            if (const double a = Agreement(shot, frames[i]); a > bestAgreement) {
                best = int(i);
                bestAgreement = a;
            }
        return best;
    }

    static std::string Command(int id) { return "command " + std::to_string(id) + "\nidle\n"; }
    std::string ShotStep(const std::string& name) const { return "shot " + Shot(name).string() + "\n"; }

    int RunScript(const fs::path& file, const std::string& steps, const std::string& environment = "",
                  std::string* errors = nullptr)
    {
        // The thumbnail strip is hidden first, so the view has the whole screen between the bars.
        const std::string script = "idle\ncommand 17039\n" + steps;
        return RunWithSoundDevice(environment, "--headless --script '" + Script(script).string() + "' '" + file.string() + "'", errors);
    }

private:
    static std::string Name(int n)
    {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.png", n);
        return name;
    }

    int RunWithSoundDevice(const std::string& environment, const std::string& arguments, std::string* errors)
    {
        if (environment.empty()) return Run(arguments, errors);
        setenv("NIMBALO_SOUND", environment.c_str(), 1);
        const int code = Run(arguments, errors);
        unsetenv("NIMBALO_SOUND");
        return code;
    }
};

class ClipKindEndToEnd : public VideoEndToEnd, public ::testing::WithParamInterface<ClipKind> {
protected:
    void SetUp() override { VideoEndToEnd::SetUp(); }
    void TearDown() override { VideoEndToEnd::TearDown(); }
};

// Each kind: the first frame at opening, then stepping (next three times, back once, to the last
// and to the first), then play, pause, step on from the paused frame, resume and stop.
TEST_P(ClipKindEndToEnd, StepsPlaysPausesAndStopsOnFramesFfmpegAgreesWith)
{
    const ClipKind kind = GetParam();
    const fs::path clip = MakeClip(kind.file, kind.encoder);
    const std::vector<Picture> frames = Reference(clip, kind.reference);
    ASSERT_EQ(frames.size(), size_t(kClipFrames));

    std::string steps = "idle\n" + ShotStep("open.png");
    steps += Command(kNext) + Command(kNext) + Command(kNext) + ShotStep("next3.png");
    steps += Command(kPrevious) + ShotStep("previous.png");
    steps += Command(kLast) + ShotStep("last.png");
    steps += Command(kFirst) + ShotStep("first.png");
    // Playing runs the frame loop inside the Start command; the script goes on from its pump.
    steps += "command " + std::to_string(kPlay) + "\nwait 300\n" + Command(kPlay) + ShotStep("paused.png");
    steps += Command(kNext) + ShotStep("after-pause.png");
    steps += "command " + std::to_string(kPlay) + "\nwait 200\n" + Command(kStop) + ShotStep("stopped.png");
    std::string errors;
    ASSERT_EQ(RunScript(clip, steps, "", &errors), 0) << errors;

    const std::pair<const char*, int> stepped[] = {{"open.png", 0}, {"next3.png", 3}, {"previous.png", 2}, {"last.png", kClipFrames - 1}, {"first.png", 0}};
    for (const auto& [shot, frame] : stepped) EXPECT_GT(Agreement(ReadPng(Shot(shot)), frames[size_t(frame)]), 0.97) << shot;

    const int paused = ShownFrame(ReadPng(Shot("paused.png")), frames);
    ASSERT_GE(paused, 0) << "the paused picture is no frame of the clip";
    const int next = ShownFrame(ReadPng(Shot("after-pause.png")), frames);
    EXPECT_EQ(next, paused == kClipFrames - 1 ? paused : paused + 1);
    EXPECT_GE(ShownFrame(ReadPng(Shot("stopped.png")), frames), 0) << "the stopped picture is no frame of the clip";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClipKindEndToEnd, ::testing::ValuesIn(kClipKinds),
                         [](const ::testing::TestParamInfo<ClipKind>& info) { return std::string(info.param.name); });

// The video menu bar replaces the image bar while a clip is current; the slider moves to the
// end of the clip when dragged there; Save Single Frame writes the frame shown.
TEST_F(VideoEndToEnd, SliderSeeksAndSaveSingleFrameWritesTheFrameShown)
{
    const fs::path clip = MakeClip("clip.avi", "-c:v cinepak");
    const std::vector<Picture> frames = Reference(clip);
    ASSERT_EQ(frames.size(), size_t(kClipFrames));

    std::string steps = "idle\n" + Command(kSlider) + ShotStep("slider.png");
    // The thumb starts at the left end of the 240-pixel track just above the menu bar.
    steps += "drag 6 285 236 285\nidle\n" + ShotStep("dragged.png");
    steps += Command(kFirst) + Command(kNext) + Command(kNext);
    steps += Command(kSaveFrame) + "key Return\nidle\n" + ShotStep("saved.png");
    ASSERT_EQ(RunScript(clip, steps), 0);

    const Picture slider = ReadPng(Shot("slider.png"));
    EXPECT_GT(Agreement(slider, frames[0]), 0.97);
    EXPECT_EQ(ShownFrame(ReadPng(Shot("dragged.png")), frames), kClipFrames - 1);
    // The frame is written as a 24-bit BMP beside the clip under the proposed name.
    const fs::path saved = clip.string() + ".frame.bmp";
    ASSERT_TRUE(fs::exists(saved));
    const fs::path png = home_ / "saved.png";
    ASSERT_EQ(std::system(("convert '" + saved.string() + "' '" + png.string() + "'").c_str()), 0);
    EXPECT_GT(AgreementAt(ReadPng(png), frames[2], 0, 0), 0.97);
    EXPECT_GT(Agreement(ReadPng(Shot("saved.png")), frames[2]), 0.97);
}

// Clips on a loopback web server, opened through the address dialog.
class StreamEndToEnd : public VideoEndToEnd {
protected:
    void SetUp() override
    {
        VideoEndToEnd::SetUp();
        server_ = std::make_unique<LoopbackServer>(std::string(NIMBALO_SOURCE_DIR) + "/tests/net/clip_server.py",
                                                   std::vector<std::string>{(home_ / "clips").string()});
        ASSERT_GT(server_->Port(), 0) << "python3 clip server";
    }
    void TearDown() override
    {
        server_.reset();
        VideoEndToEnd::TearDown();
    }

    // The steps that open `path` of the server through Open Url.
    std::string OpenAddress(const std::string& path) const
    {
        return Command(kOpenUrl) + "text \"" + server_->Url(path) + "\"\nkey Return\nidle\n";
    }
    // Runs the steps on the program started with a local clip, so a picture is shown from the
    // start.
    int RunSteps(const std::string& steps, std::string* errors = nullptr)
    {
        const fs::path start = MakeClip("start.avi", "-c:v msvideo1");
        return RunScript(start, steps, "", errors);
    }
    // The same with every network wait cut to a few seconds, so a stalled server fails soon.
    int RunStepsWithShortTimeOuts(const std::string& steps, std::string* errors)
    {
        setenv("NIMBALO_NET_TIMEOUT_MS", "2000", 1);
        const int code = RunSteps(steps, errors);
        unsetenv("NIMBALO_NET_TIMEOUT_MS");
        return code;
    }

    static constexpr int kOpenUrl = 17302;
    std::unique_ptr<LoopbackServer> server_;
};

struct StreamedKind {
    const char* name;
    const char* file;
    const char* encoder;
};

class StreamedClipEndToEnd : public StreamEndToEnd, public ::testing::WithParamInterface<StreamedKind> {
protected:
    void SetUp() override { StreamEndToEnd::SetUp(); }
    void TearDown() override { StreamEndToEnd::TearDown(); }
};

// An AVI and a QuickTime clip from the server: the first frame at opening, frames of the clip
// while it plays and when paused, and the last frame stepped to, all as ffmpeg decodes the file.
TEST_P(StreamedClipEndToEnd, OpensThroughTheAddressDialogAndPlaysTheClipsFrames)
{
    const StreamedKind kind = GetParam();
    const fs::path clip = MakeClip(kind.file, kind.encoder);
    const std::vector<Picture> frames = Reference(clip);
    ASSERT_EQ(frames.size(), size_t(kClipFrames));
    std::string steps = Command(kOpenUrl) + ShotStep("dialog.png");
    steps += "text \"" + server_->Url(std::string("/ok/") + kind.file) + "\"\nkey Return\nidle\n" + ShotStep("open.png");
    steps += "command " + std::to_string(kPlay) + "\nwait 2500\n" + Command(kPlay) + ShotStep("paused.png");
    steps += Command(kStop) + Command(kLast) + ShotStep("last.png");
    std::string errors;
    ASSERT_EQ(RunSteps(steps, &errors), 0) << errors;
    EXPECT_GT(Agreement(ReadPng(Shot("open.png")), frames[0]), 0.97);
    EXPECT_GE(ShownFrame(ReadPng(Shot("paused.png")), frames), 0) << "the paused picture is no frame of the clip";
    EXPECT_GT(Agreement(ReadPng(Shot("last.png")), frames[kClipFrames - 1]), 0.97);
    // The address went to the front of the recent addresses, which the settings keep.
    EXPECT_NE(RegistryText().find(server_->Url(std::string("/ok/") + kind.file)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamedClipEndToEnd,
                         ::testing::Values(StreamedKind{"Avi", "clip.avi", "-c:v cinepak"},
                                           StreamedKind{"QuickTime", "clip.mov", "-c:v qtrle"}),
                         [](const ::testing::TestParamInfo<StreamedKind>& info) { return std::string(info.param.name); });

// Servers that go wrong: each ends in a message, the program stays usable, and no frame of a
// wrong range is shown: a good clip opened afterwards plays.
TEST_F(StreamEndToEnd, FaultyServersEndInAMessageAndTheProgramGoesOn)
{
    const fs::path clip = MakeClip("clip.avi", "-c:v cinepak");
    const std::vector<Picture> frames = Reference(clip);
    std::string steps;
    for (const char* path : {"/status/404", "/status/500", "/loop", "/huge", "/ignore/clip.avi", "/wrongrange/clip.avi",
                             "/halfclose/clip.avi", "/changing/clip.avi", "/stall/clip.avi"}) {
        steps += OpenAddress(path) + ShotStep(std::string("fault") + std::to_string(steps.size()) + ".png");
        steps += "key Return\nidle\nkey Escape\nidle\n";  // the message, then the dialog if it stayed
    }
    steps += OpenAddress("/ok/clip.avi") + ShotStep("good.png");
    std::string errors;
    ASSERT_EQ(RunStepsWithShortTimeOuts(steps, &errors), 0) << errors;
    EXPECT_GT(Agreement(ReadPng(Shot("good.png")), frames[0]), 0.97);
}

// While the download is behind, the clip waits on its frame and shows the progress box over
// its top-left corner: a dark frame around a bar.
TEST_F(StreamEndToEnd, AClipStillDownloadingShowsItsProgress)
{
    MakeClip("clip.avi", "-c:v cinepak");
    std::string steps = OpenAddress("/slow/600/clip.avi");
    steps += "command " + std::to_string(kPlay) + "\nwait 400\n" + ShotStep("loading.png") + Command(kStop);
    std::string errors;
    ASSERT_EQ(RunSteps(steps, &errors), 0) << errors;
    const Picture shot = ReadPng(Shot("loading.png"));
    ASSERT_GT(shot.width, 0);
    int framed = 0;
    for (int top = kClipTop - 8; top <= kClipTop; ++top) {
        const Rgb corner = shot.At(kClipLeft + 1, top + 1), inside = shot.At(kClipLeft + 60, top + 10);
        framed += IsDark(corner) && (IsLight(inside) || (inside.b > 100 && inside.r < 50));
    }
    EXPECT_GT(framed, 0) << "no progress box over the clip";
}

// A server that stalls once the clip plays: the clip ends with its message within the
// time-outs (the script's idle waits while the clip depends on the server), and a good clip
// opened afterwards plays.
TEST_F(StreamEndToEnd, AServerStallingWhileTheClipPlaysEndsItWithAMessage)
{
    // Every block after the first, which holds the movie's index and first frames, stalls.
    const fs::path clip = MakeClip("clip.mov", "-c:v cinepak -movflags +faststart");
    const std::vector<Picture> frames = Reference(clip);
    std::string steps = OpenAddress("/stall/clip.mov") + ShotStep("opened.png");
    steps += Command(kPlay) + ShotStep("message.png") + "key Return\nidle\n";
    steps += OpenAddress("/ok/clip.mov") + ShotStep("good.png");
    std::string errors;
    ASSERT_EQ(RunStepsWithShortTimeOuts(steps, &errors), 0) << errors;
    const Picture opened = ReadPng(Shot("opened.png"));
    EXPECT_GT(Agreement(opened, frames[0]), 0.97);
    EXPECT_GT(Differences(opened, ReadPng(Shot("message.png")), 0, 26, 240, 294), 1000) << "no message over the clip";
    EXPECT_GT(Agreement(ReadPng(Shot("good.png")), frames[0]), 0.97);
}

// A QuickTime clip with IMA ADPCM sound plays it as 16-bit mono.
TEST_F(VideoEndToEnd, QuickTimeIma4SoundReachesTheSoundDevice)
{
    const fs::path clip = MakeClip("clip.mov", "-c:v qtrle", "-c:a adpcm_ima_qt -ac 1");
    const fs::path heard = home_ / "heard.wav";
    ASSERT_EQ(RunScript(clip, "idle\ncommand " + std::to_string(kPlay) + "\nwait 500\n" + Command(kStop), "wav:" + heard.string()), 0);
    std::ifstream wav(heard, std::ios::binary);
    std::vector<unsigned char> played((std::istreambuf_iterator<char>(wav)), {});
    ASSERT_GT(played.size(), 44u + 2205u * 2) << "less than a tenth of a second reached the device";
    EXPECT_EQ(played[22] | played[23] << 8, 1);   // channels
    EXPECT_EQ(played[34] | played[35] << 8, 16);  // bits per sample
}

// A clip with a PCM sound track plays its sound through the wave-out device: what the device
// received is the start of ffmpeg's decode of the track.
TEST_F(VideoEndToEnd, ClipSoundReachesTheSoundDevice)
{
    const fs::path clip = MakeClip("clip.avi", "-c:v cinepak", "-c:a pcm_s16le -ac 1");
    const fs::path heard = home_ / "heard.wav", track = home_ / "track.raw";
    std::string steps = "idle\ncommand " + std::to_string(kPlay) + "\nwait 500\n" + Command(kStop);
    ASSERT_EQ(RunScript(clip, steps, "wav:" + heard.string()), 0);
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + clip.string() + "' -f s16le -ac 1 '" + track.string() + "'").c_str()), 0);

    std::ifstream wav(heard, std::ios::binary), raw(track, std::ios::binary);
    std::vector<char> played((std::istreambuf_iterator<char>(wav)), {}), expected((std::istreambuf_iterator<char>(raw)), {});
    ASSERT_GT(played.size(), 44u + 2205u * 2) << "less than a tenth of a second reached the device";
    const size_t compared = std::min(played.size() - 44, expected.size());
    EXPECT_TRUE(std::equal(played.begin() + 44, played.begin() + 44 + std::ptrdiff_t(compared), expected.begin()));
}

// A sound track in a format the device cannot take: the picture plays silent, and stderr says why.
TEST_F(VideoEndToEnd, UnknownSoundFormatPlaysSilentWithANote)
{
    const fs::path clip = MakeClip("clip.avi", "-c:v cinepak", "-c:a adpcm_ms -ac 1");
    const fs::path heard = home_ / "heard.wav";
    std::string errors;
    const std::string steps = "idle\ncommand " + std::to_string(kPlay) + "\nwait 300\n" + Command(kPlay) + ShotStep("paused.png");
    ASSERT_EQ(RunScript(clip, steps, "wav:" + heard.string(), &errors), 0);
    EXPECT_NE(errors.find("plays without sound"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(heard) && fs::file_size(heard) > 44);
    EXPECT_GE(ShownFrame(ReadPng(Shot("paused.png")), Reference(clip)), 0);
}

// An MP3 file shows its placeholder with the video bar; its sound is the engine's decode.
TEST_F(VideoEndToEnd, Mp3FilePlaysTheEnginesDecode)
{
    const fs::path folder = home_ / "sounds";
    fs::create_directories(folder);
    const fs::path mp3 = folder / "tone.mp3", heard = home_ / "heard.wav", decoded = home_ / "decoded.wav";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i sine=frequency=330:duration=0.5:sample_rate=44100 -c:a libmp3lame -b:a 128k '" + mp3.string() + "'").c_str()), 0);
    std::string steps = "idle\n" + ShotStep("sound.png") + "command " + std::to_string(kPlay) + "\nwait 1500\n" +
                        ShotStep("sounding.png") + Command(kStop) + ShotStep("silent.png");
    ASSERT_EQ(RunScript(mp3, steps, "wav:" + heard.string()), 0);
    ASSERT_EQ(std::system(("'" + std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool' mp3 '" + mp3.string() + "' '" + decoded.string() + "'").c_str()), 0);

    std::ifstream a(heard, std::ios::binary), b(decoded, std::ios::binary);
    std::vector<char> played((std::istreambuf_iterator<char>(a)), {}), engine((std::istreambuf_iterator<char>(b)), {});
    ASSERT_GT(engine.size(), 44u);
    // The sound repeats until stopped: at least one whole pass reached the device, unchanged.
    ASSERT_GE(played.size(), engine.size());
    EXPECT_TRUE(std::equal(engine.begin() + 44, engine.end(), played.begin() + 44));
    // The Start button turns to Pause while the sound plays and back when it stops. The task
    // bar is left out: its clock may turn to the next minute between the shots.
    EXPECT_GT(Differences(ReadPng(Shot("sound.png")), ReadPng(Shot("sounding.png")), 0, 294, 240, 320), 0);
    EXPECT_EQ(Differences(ReadPng(Shot("sound.png")), ReadPng(Shot("silent.png")), 0, kTaskBarHeight, 240, 320), 0);
}

// Contrast and brightness apply to the playing picture too: at full brightness the clip plays white.
TEST_F(VideoEndToEnd, BrightnessChosenBeforePlayingReachesThePlayingPicture)
{
    const fs::path clip = MakeClip("clip.avi", "-c:v cinepak");
    constexpr int kContrastBrightness = 17303;
    std::string steps = "idle\n" + Command(kContrastBrightness) + "key Tab\nkey End\nidle\nkey Return\nidle\n";
    steps += "command " + std::to_string(kPlay) + "\nwait 300\n" + Command(kPlay) + ShotStep("bright.png");
    ASSERT_EQ(RunScript(clip, steps), 0);
    const Picture shot = ReadPng(Shot("bright.png"));
    int white = 0;
    for (int y = kClipTop - 8; y < kClipTop - 8 + kClipHeight; ++y)
        for (int x = kClipLeft; x < kClipLeft + kClipWidth; ++x) {
            const Rgb pixel = shot.At(x, y);
            white += pixel.r >= 248 && pixel.g >= 248 && pixel.b >= 248;
        }
    EXPECT_GT(white, kClipWidth * (kClipHeight - 8) * 99 / 100);
}

// Exit while a clip plays stops it first and ends the program shortly after.
TEST_F(VideoEndToEnd, ExitWhilePlayingEndsTheProgram)
{
    const fs::path clip = MakeClip("clip.avi", "-c:v msvideo1");
    std::string errors;
    EXPECT_EQ(RunScript(clip, "idle\ncommand " + std::to_string(kPlay) + "\nwait 200\ncommand " + std::to_string(kExit) + "\nwait 2000\n", "", &errors), 0) << errors;
}

// Damaged clips and files that only pretend to be media: a message or a partial clip, and the
// program goes on (it plays, stops and exits normally).
TEST_F(VideoEndToEnd, DamagedMediaNeverEndsTheProgram)
{
    const fs::path folder = home_ / "clips";
    const fs::path whole = MakeClip("whole.avi", "-c:v cinepak", "-c:a pcm_s16le -ac 1");
    std::ifstream in(whole, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(folder / "cut.avi", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    // The index still names every frame, but their bytes are noise.
    std::vector<char> noisy = bytes;
    for (size_t i = 4096; i + 4096 < noisy.size(); i += 7) noisy[i] = char(noisy[i] * 31 + 7);
    std::ofstream(folder / "noisy.avi", std::ios::binary).write(noisy.data(), std::streamsize(noisy.size()));
    std::ofstream(folder / "text.mp3") << "This is not a sound at all, only some words.\n";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=1x1:rate=15:duration=1 -c:v rawvideo -pix_fmt bgr24 '" + (folder / "tiny.avi").string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=4096x4096:rate=15 -frames:v 2 -c:v mjpeg '" + (folder / "huge.avi").string() + "'").c_str()), 0);
    fs::remove(whole);

    for (const char* name : {"cut.avi", "noisy.avi", "text.mp3", "tiny.avi", "huge.avi"}) {
        std::string errors;
        const std::string steps = "idle\ncommand " + std::to_string(kPlay) + "\nwait 200\n" + Command(kStop) + Command(kNext) + Command(kLast);
        EXPECT_EQ(RunScript(folder / name, steps, "", &errors), 0) << name << ": " << errors;
    }
}

// With a VGA monitor open, a playing clip goes to the monitor while the handheld keeps the still;
// "Enable PocketPC display" gives the clip back to the handheld, and the monitor, blanked when
// the clip started, stays black.
TEST_F(VideoEndToEnd, PlayingClipGoesToTheMonitorUnlessTheHandheldDisplayIsEnabled)
{
    constexpr int kMargi = 17310, kHandheldDisplay = 17312;
    const fs::path clip = MakeClip("clip.avi", "-c:v msvideo1");
    const std::vector<Picture> frames = Reference(clip);
    ASSERT_EQ(frames.size(), size_t(kClipFrames));
    auto monitorShot = [&](const std::string& name) { return "idle\nvgashot " + Shot(name).string() + "\n"; };

    std::string steps = Command(kMargi) + monitorShot("still.png");
    steps += "command " + std::to_string(kPlay) + "\nwait 400\n" + ShotStep("handheld.png") + monitorShot("playing.png");
    steps += Command(kStop) + Command(kFirst) + Command(kHandheldDisplay);
    steps += "command " + std::to_string(kPlay) + "\nwait 400\n" + ShotStep("enabled.png") + monitorShot("blank.png");
    steps += Command(kStop);
    std::string errors;
    ASSERT_EQ(RunScript(clip, steps, "", &errors), 0) << errors;

    EXPECT_EQ(ShownFrame(ReadPng(Shot("handheld.png")), frames), 0) << "the handheld should keep the still";
    const Picture still = ReadPng(Shot("still.png")), playing = ReadPng(Shot("playing.png"));
    ASSERT_EQ(playing.width, 640);
    const Box shown = FindPicture(playing, Box{0, 0, 640, 480});
    EXPECT_EQ(shown.Width(), FindPicture(still, Box{0, 0, 640, 480}).Width()) << "the frames fill the monitor as the still did";
    EXPECT_GT(Differences(still, playing, shown.left, shown.top, shown.right, shown.bottom), shown.Width() * shown.Height() / 100)
        << "the monitor still shows the first frame";

    EXPECT_GT(ShownFrame(ReadPng(Shot("enabled.png")), frames), 0) << "the handheld should play the clip";
    EXPECT_EQ(FindPicture(ReadPng(Shot("blank.png")), Box{0, 0, 640, 480}).Width(), -640) << "the monitor should be black";
}

}  // namespace

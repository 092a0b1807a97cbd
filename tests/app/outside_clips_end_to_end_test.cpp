// Clips played by the outside players in the real program: each opens as its first frame, plays
// on through later frames of the clip when started, and stops on a frame of the clip; all
// compared with ffmpeg's decode of the same file.
#include "end_to_end_support.h"
#include "tests/net/loopback_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A 176 × 144 clip is shown unscaled in the middle of the 240 × 268 view below the task bar.
constexpr int kClipLeft = (240 - 176) / 2;
constexpr int kClipTop = 26 + (268 - 144) / 2;
constexpr int kPlay = 30090, kStop = 30091;
// Colours the screen shows keep 5-6-5 bits, with the players' own rounding and dither.
constexpr double kSameFrame = 0.9;

struct OutsideKind {
    const char* name;
    const char* file;
    const char* encoder;
    bool hosted = false;  // played by the media-player control in a window of its own
};

const OutsideKind kKinds[] = {
    {"Mpeg4Mp4", "clip.mp4", "-c:v mpeg4 -q:v 2"},
    {"H264Mp4", "clip.mp4", "-c:v libx264 -preset fast -pix_fmt yuv420p"},
    {"Mpeg1", "clip.mpg", "-c:v mpeg1video -q:v 2 -f mpeg"},
    {"Mpeg2", "clip.mpg", "-c:v mpeg2video -q:v 2 -f vob"},
    {"Wmv1", "clip.wmv", "-c:v wmv1 -q:v 2", true},
    {"Wmv2", "clip.asf", "-c:v wmv2 -q:v 2", true},
};

void PrintTo(const OutsideKind& kind, std::ostream* out) { *out << kind.name; }

// Clips ffmpeg makes, and which of ffmpeg's frames of them a screenshot shows.
class OutsideClipShots : public EndToEnd {
protected:
    fs::path MakeClip(const OutsideKind& kind) { return MakeClip(home_ / kind.file, kind.encoder); }
    static fs::path MakeClip(const fs::path& clip, const std::string& encoder)
    {
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=25:duration=2 " +
                                    encoder + " '" + clip.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return clip;
    }

    std::vector<Picture> Reference(const fs::path& clip)
    {
        const fs::path folder = home_ / "reference";
        fs::create_directories(folder);
        const std::string command =
            "ffmpeg -v error -y -i '" + clip.string() + "' -pix_fmt rgb24 '" + (folder / "f%03d.png").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<Picture> frames;
        for (int n = 1;; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "f%03d.png", n);
            if (!fs::exists(folder / name)) break;
            frames.push_back(ReadPng(folder / name));
        }
        return frames;
    }

    // The frame of the clip the screenshot shows at (left, top), or -1.
    static int ShownFrame(const Picture& shot, const std::vector<Picture>& frames, int left = kClipLeft,
                          int top = kClipTop)
    {
        int best = -1;
        double bestAgreement = kSameFrame;
        for (size_t i = 0; i < frames.size(); ++i)
            if (const double a = Agreement(shot, frames[i], left, top); a > bestAgreement) {
                best = int(i);
                bestAgreement = a;
            }
        return best;
    }
};

class OutsideClipsEndToEnd : public OutsideClipShots, public ::testing::WithParamInterface<OutsideKind> {};

TEST_P(OutsideClipsEndToEnd, OpensPlaysAndStopsOnFramesFfmpegAgreesWith)
{
    const OutsideKind kind = GetParam();
    const fs::path clip = MakeClip(kind);
    const std::vector<Picture> frames = Reference(clip);
    ASSERT_EQ(frames.size(), 50u);
    const std::string name = kind.name;
    // The thumbnail strip is hidden first, so the view has the whole screen between the bars.
    const std::string script = "idle\ncommand 17039\nidle\nshot " + Shot(name + "-open.png").string() +
                               "\ncommand " + std::to_string(kPlay) + "\nwait 600\nshot " +
                               Shot(name + "-playing.png").string() + "\ncommand " + std::to_string(kStop) +
                               "\nidle\nshot " + Shot(name + "-stopped.png").string() + "\n";
    std::string errors;
    ASSERT_EQ(Run("--headless --script '" + Script(script).string() + "' '" + clip.string() + "'", &errors), 0) << errors;

    const Picture open = ReadPng(Shot(name + "-open.png"));
    // The control's window is centred in the main window rather than in the view.
    const Box shown = kind.hosted ? FindPicture(open, Box{0, 26, 240, 294}) : Box{kClipLeft, kClipTop, 0, 0};
    EXPECT_EQ(ShownFrame(open, frames, shown.left, shown.top), 0);
    const int playing = ShownFrame(ReadPng(Shot(name + "-playing.png")), frames, shown.left, shown.top);
    EXPECT_GT(playing, 0) << "playback did not move on from the first frame";
    // The control goes back to the first frame when stopped; the others keep the frame shown.
    const int stopped = ShownFrame(ReadPng(Shot(name + "-stopped.png")), frames, shown.left, shown.top);
    if (kind.hosted) EXPECT_EQ(stopped, 0);
    else EXPECT_GE(stopped, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideClipsEndToEnd, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<OutsideKind>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class OutsideSoundEndToEnd : public EndToEnd {};

// A Windows Media clip's sound goes to the sound device: what the device received is the start
// of ffmpeg's decode of the track.
TEST_F(OutsideSoundEndToEnd, WindowsMediaSoundReachesTheSoundDevice)
{
    const fs::path clip = home_ / "clip.wmv", heard = home_ / "heard.wav", track = home_ / "track.raw";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=25:duration=2 -f lavfi -i "
                           "sine=frequency=440:duration=2:sample_rate=22050 -c:v wmv2 -c:a wmav2 -ac 1 '" +
                           clip.string() + "'").c_str()),
              0);
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + clip.string() + "' -f s16le -ac 1 '" + track.string() + "'").c_str()), 0);
    const std::string script = "idle\ncommand " + std::to_string(kPlay) + "\nwait 600\ncommand " + std::to_string(kStop) + "\nidle\n";
    setenv("NIMBALO_SOUND", ("wav:" + heard.string()).c_str(), 1);
    const int code = Run("--headless --script '" + Script(script).string() + "' '" + clip.string() + "'");
    unsetenv("NIMBALO_SOUND");
    ASSERT_EQ(code, 0);

    std::ifstream wav(heard, std::ios::binary), raw(track, std::ios::binary);
    const std::vector<char> played((std::istreambuf_iterator<char>(wav)), {});
    const std::vector<char> expected((std::istreambuf_iterator<char>(raw)), {});
    ASSERT_GT(played.size(), 44u + 2205u * 2) << "less than a tenth of a second reached the device";
    EXPECT_EQ(played[22] | played[23] << 8, 1);  // channels
    // Decoders round the last bit their own way.
    const size_t samples = std::min(played.size() - 44, expected.size()) / 2;
    size_t agreeing = 0;
    for (size_t i = 0; i < samples; ++i) {
        const int ours = int16_t(uint8_t(played[44 + 2 * i]) | uint8_t(played[45 + 2 * i]) << 8);
        const int theirs = int16_t(uint8_t(expected[2 * i]) | uint8_t(expected[2 * i + 1]) << 8);
        agreeing += std::abs(ours - theirs) <= 2;
    }
    EXPECT_GT(double(agreeing) / double(samples), 0.99);
}

}  // namespace

namespace {

// A clip of one kind, with ffmpeg's frames of it.
class SteppedClip : public OutsideClipShots {
protected:
    void Prepare(const OutsideKind& kind)
    {
        clip_ = MakeClip(kind);
        frames_ = Reference(clip_);
        ASSERT_EQ(frames_.size(), 50u);
    }
    int Shown(const std::string& shot) { return ShownFrame(ReadPng(Shot(shot)), frames_); }
    int RunScript(const std::string& script)
    {
        return Run("--headless --script '" + Script(script).string() + "' '" + clip_.string() + "'");
    }

    fs::path clip_;
    std::vector<Picture> frames_;
};

class OutsideStepping : public SteppedClip, public ::testing::WithParamInterface<OutsideKind> {
protected:
    void SetUp() override
    {
        SteppedClip::SetUp();
        Prepare(GetParam());
    }
};

// A clip pauses on the frame shown, steps on from it, and plays on from there.
TEST_P(OutsideStepping, PausesStepsAndResumesOnFramesFfmpegAgreesWith)
{
    const std::string play = "command " + std::to_string(kPlay) + "\n";
    const std::string script = "idle\ncommand 17039\nidle\n" + play + "wait 500\n" + play + "idle\nshot " +
                               Shot("paused.png").string() + "\ncommand 30094\nidle\nshot " +
                               Shot("stepped.png").string() + "\n" + play + "wait 300\ncommand " +
                               std::to_string(kStop) + "\nidle\nshot " + Shot("resumed.png").string() + "\n";
    ASSERT_EQ(RunScript(script), 0);
    const int paused = Shown("paused.png");
    ASSERT_GT(paused, 0) << "the pause did not keep a later frame of the clip";
    EXPECT_EQ(Shown("stepped.png"), paused + 1);
    EXPECT_GT(Shown("resumed.png"), paused + 1);
}

// Stepping from the first frame: on, to the last, back, to the first.
TEST_P(OutsideStepping, StepsToTheLastAndFirstFrames)
{
    std::string script = "idle\ncommand 17039\nidle\n";
    for (const auto& [command, shot] : {std::pair{30094, "next.png"}, {30095, "last.png"}, {30093, "back.png"}, {30092, "first.png"}})
        script += "command " + std::to_string(command) + "\nidle\nshot " + Shot(shot).string() + "\n";
    ASSERT_EQ(RunScript(script), 0);
    EXPECT_EQ(Shown("next.png"), 1);
    EXPECT_EQ(Shown("last.png"), 49);
    EXPECT_EQ(Shown("back.png"), 48);
    EXPECT_EQ(Shown("first.png"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideStepping, ::testing::Values(kKinds[0], kKinds[1], kKinds[2]),
                         [](const ::testing::TestParamInfo<OutsideKind>& info) { return std::string(info.param.name); });

class MpegPlaying : public SteppedClip {
protected:
    void SetUp() override
    {
        SteppedClip::SetUp();
        Prepare(kKinds[2]);
    }
};

// Next Frame while an MPEG clip plays holds the engine on its frame and lets it go on again,
// without leaving playback.
TEST_F(MpegPlaying, NextFrameHoldsTheEngineInPlace)
{
    const std::string script = "idle\ncommand 17039\nidle\ncommand " + std::to_string(kPlay) +
                               "\nwait 400\ncommand 30094\nwait 100\nshot " + Shot("held.png").string() +
                               "\nwait 400\nshot " + Shot("still-held.png").string() +
                               "\ncommand 30094\nwait 400\nshot " + Shot("going.png").string() + "\ncommand " +
                               std::to_string(kStop) + "\nidle\n";
    ASSERT_EQ(RunScript(script), 0);
    const int held = Shown("held.png");
    ASSERT_GT(held, 0);
    EXPECT_EQ(Shown("still-held.png"), held);
    EXPECT_GT(Shown("going.png"), held);
}

}  // namespace

namespace {

constexpr int kOpenUrl = 17302, kNextImage = 17002, kPreviousImage = 17001, kHideStrip = 17039;
// The icons of the message boxes: the warning's yellow triangle, the error's red disc.
constexpr Rgb kWarningIcon{240, 190, 20}, kErrorIcon{200, 36, 30};
// Started without a file, the program shows its splash until it is tapped.
const std::string kLeaveSplash = "tap 120 160\nidle";

int PixelsNear(const Picture& shot, Rgb colour)
{
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) count += Near(shot.At(x, y), colour);
    return count;
}

// Windows Media clips in the media-player control: from a file and from a web address, what
// happens when the control cannot play one, and the control closed while another clip plays.
class MediaPlayerEndToEnd : public OutsideClipShots {
protected:
    static std::string Steps(std::initializer_list<std::string> steps)
    {
        std::string script;
        for (const std::string& step : steps) script += step + "\n";
        return script;
    }
    std::string ShotStep(const std::string& name) const { return "idle\nshot " + Shot(name).string(); }
    static std::string Command(int id) { return "command " + std::to_string(id) + "\nidle"; }
    int RunSteps(const std::string& steps, const fs::path& start, std::string* errors = nullptr)
    {
        const std::string file = start.empty() ? "" : " '" + start.string() + "'";
        return Run("--headless --script '" + Script(steps).string() + "'" + file, errors);
    }
    // The frame of `frames` the control shows in the screenshot, found where its picture is.
    static int ControlFrame(const Picture& shot, const std::vector<Picture>& frames)
    {
        const Box shown = FindPicture(shot, Box{0, 26, 240, 294});
        return ShownFrame(shot, frames, shown.left, shown.top);
    }
};

// An address typed in the Open Url dialog: the control fetches the clip itself from the
// loopback server, shows its first frame, plays on and goes back to the start when stopped.
TEST_F(MediaPlayerEndToEnd, AnAsfAddressPlaysInTheControl)
{
    const fs::path served = home_ / "served";
    fs::create_directories(served);
    const std::vector<Picture> frames = Reference(MakeClip(served / "clip.asf", "-c:v wmv2 -q:v 2"));
    LoopbackServer server(std::string(NIMBALO_SOURCE_DIR) + "/tests/net/clip_server.py", {served.string()});
    ASSERT_GT(server.Port(), 0) << "python3 clip server";
    const std::string steps = Steps({"idle", kLeaveSplash, Command(kHideStrip), Command(kOpenUrl), "text \"" + server.Url("/ok/clip.asf") + "\"",
                                     "key Return", ShotStep("address-open.png"), Command(kPlay), "wait 600",
                                     ShotStep("address-playing.png"), Command(kStop), ShotStep("address-stopped.png")});
    std::string errors;
    ASSERT_EQ(RunSteps(steps, {}, &errors), 0) << errors;
    EXPECT_EQ(ControlFrame(ReadPng(Shot("address-open.png")), frames), 0);
    EXPECT_GT(ControlFrame(ReadPng(Shot("address-playing.png")), frames), 0);
    EXPECT_EQ(ControlFrame(ReadPng(Shot("address-stopped.png")), frames), 0);
    // The address went to the recent addresses like any other.
    EXPECT_NE(RegistryText().find(server.Url("/ok/clip.asf")), std::string::npos);
}

// With the control's library gone from the program's folder, a Windows Media file brings the
// warning, then fails to load like any unreadable picture, and the program ends normally.
TEST_F(MediaPlayerEndToEnd, ControlLibraryMissingWarnsAndTheLoadFails)
{
    const fs::path clip = MakeClip(home_ / "clip.wmv", "-c:v wmv2");
    fs::create_directories(home_ / "config" / "nimbalo");
    std::ofstream(home_ / "config" / "nimbalo" / "registry.txt")
        << "Nimbalo registry 1\n\n[HKEY_CLASSES_ROOT\\CLSID\\{22D6F312-B0F6-11D0-94AB-0080C74C7E95}\\InprocServer32]\n"
        << R"(@=sz:"\\Program Files\\Nimbalo\\no-such-player.dll")" << "\n";
    const std::string steps = Steps({"idle", ShotStep("missing-warning.png"), "key Return", Command(kHideStrip),
                                     ShotStep("missing-after.png")});
    std::string errors;
    ASSERT_EQ(RunSteps(steps, clip, &errors), 0) << errors;
    EXPECT_GT(PixelsNear(ReadPng(Shot("missing-warning.png")), kWarningIcon), 100) << "no warning box";
    const Picture after = ReadPng(Shot("missing-after.png"));
    EXPECT_EQ(PixelsNear(after, kWarningIcon), 0);
    EXPECT_EQ(ControlFrame(after, Reference(clip)), -1) << "the clip showed after all";
}

// Windows Media files the control cannot play. A broken header fails the load at once with
// the load's own message; a clip whose header is sound but whose video the control does not
// take is loaded again once (the list holds another picture) and then brings the error box.
// The program goes on to the next picture each time.
TEST_F(MediaPlayerEndToEnd, ClipsTheControlCannotPlayEndInAMessage)
{
    const fs::path folder = home_ / "clips";
    fs::create_directories(folder);
    const fs::path good = MakeClip(folder / "c-good.wmv", "-c:v wmv2 -q:v 2");
    MakeClip(folder / "a-unplayable.asf", "-c:v mpeg4 -f asf");
    std::vector<char> bytes(fs::file_size(good));
    std::ifstream(good, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    bytes[20] = 0x7F;  // a header object far larger than the file
    std::ofstream(folder / "b-broken.wmv", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const std::string steps =
        Steps({"idle", ShotStep("unplayable.png"), "key Return", Command(kHideStrip), ShotStep("unplayable-after.png"),
               Command(kNextImage),
               ShotStep("broken.png"), Command(kNextImage), ShotStep("good.png")});
    std::string errors;
    ASSERT_EQ(RunSteps(steps, folder / "a-unplayable.asf", &errors), 0) << errors;
    EXPECT_GT(PixelsNear(ReadPng(Shot("unplayable.png")), kErrorIcon), 100) << "no error box";
    EXPECT_EQ(PixelsNear(ReadPng(Shot("unplayable-after.png")), kErrorIcon), 0) << "the error box came again";
    const Picture broken = ReadPng(Shot("broken.png"));
    EXPECT_EQ(PixelsNear(broken, kErrorIcon) + PixelsNear(broken, kWarningIcon), 0) << "a message box for a load error";
    EXPECT_EQ(ControlFrame(ReadPng(Shot("good.png")), Reference(good)), 0);
}

// An address the control cannot open (a file that is no Windows Media clip, served as one)
// ends in the error box; a good address opened afterwards plays.
TEST_F(MediaPlayerEndToEnd, AnAddressTheControlRefusesEndsInTheErrorBox)
{
    const fs::path served = home_ / "served";
    fs::create_directories(served);
    const std::vector<Picture> frames = Reference(MakeClip(served / "clip.asf", "-c:v wmv2 -q:v 2"));
    MakeClip(served / "other.asf", "-c:v mpeg1video -f mpeg");
    LoopbackServer server(std::string(NIMBALO_SOURCE_DIR) + "/tests/net/clip_server.py", {served.string()});
    ASSERT_GT(server.Port(), 0) << "python3 clip server";
    const auto open = [&server](const std::string& path) {
        return Steps({Command(kOpenUrl), "text \"" + server.Url(path) + "\"", "key Return"});
    };
    const std::string steps = Steps({"idle", kLeaveSplash, Command(kHideStrip), open("/ok/other.asf"), ShotStep("refused.png"), "key Return",
                                     open("/ok/clip.asf"), ShotStep("accepted.png")});
    std::string errors;
    ASSERT_EQ(RunSteps(steps, {}, &errors), 0) << errors;
    EXPECT_GT(PixelsNear(ReadPng(Shot("refused.png")), kErrorIcon), 100) << "no error box";
    EXPECT_EQ(ControlFrame(ReadPng(Shot("accepted.png")), frames), 0);
}

// Another clip played closes the control; going back to the Windows Media clip makes it
// again, and the clip shows and plays as before.
TEST_F(MediaPlayerEndToEnd, TheControlIsMadeAgainAfterAnotherClipPlayed)
{
    const fs::path folder = home_ / "clips";
    fs::create_directories(folder);
    const std::vector<Picture> frames = Reference(MakeClip(folder / "a.wmv", "-c:v wmv2 -q:v 2"));
    MakeClip(folder / "b.mpg", "-c:v mpeg1video -q:v 2 -f mpeg");
    const std::string steps =
        Steps({"idle", Command(kHideStrip), Command(kPlay), "wait 300", Command(kNextImage), Command(kPlay), "wait 300",
               Command(kStop), Command(kPreviousImage), ShotStep("again.png"), Command(kPlay), "wait 600",
               ShotStep("again-playing.png"), Command(kStop)});
    std::string errors;
    ASSERT_EQ(RunSteps(steps, folder / "a.wmv", &errors), 0) << errors;
    EXPECT_EQ(ControlFrame(ReadPng(Shot("again.png")), frames), 0);
    EXPECT_GT(ControlFrame(ReadPng(Shot("again-playing.png")), frames), 0);
}

}  // namespace

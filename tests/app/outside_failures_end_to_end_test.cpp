// The outside players' failure paths in the real program: a damaged, replaced or missing
// codecs.dat, the mp4 library missing from the program's folder, a truncated MPEG stream and an
// MP4 without video. Each clip fails to load with the load failure's message (or, cut short
// after its first frames, plays what it has), Start does nothing harmful, and the program goes
// on to play the clip beside it.
#include "end_to_end_support.h"
#include "video/codecs_dat_scrambling.h"

#include <gtest/gtest.h>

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
constexpr int kPlay = 30090, kStop = 30091, kNextImage = 17002, kHideStrip = 17039;

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

void WriteAll(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// What the program's folder holds in each case.
enum class Folder { Installed, DamagedCodecsDat, ReplacedCodecsDat, NoCodecsDat, NoMp4Library };

struct FailureCase {
    const char* name;
    Folder folder;
    const char* clip;      // made in the clips' folder by `make`
    const char* make;      // ffmpeg's output options, or "cut:N" for the first N bytes of an MPEG clip
    bool loads = false;    // the clip still shows its first frame (a partial clip)
};

const FailureCase kCases[] = {
    {"DamagedCodecsDat", Folder::DamagedCodecsDat, "a.mpg", "-c:v mpeg1video -f mpeg"},
    {"ReplacedCodecsDat", Folder::ReplacedCodecsDat, "a.mpg", "-c:v mpeg1video -f mpeg"},
    {"MissingCodecsDat", Folder::NoCodecsDat, "a.mpg", "-c:v mpeg2video -f vob"},
    {"MissingMp4Library", Folder::NoMp4Library, "a.mp4", "-c:v mpeg4"},
    {"Mp4WithoutVideo", Folder::Installed, "a.mp4", "sound"},
    {"MpegCutBeforeItsFirstPicture", Folder::Installed, "a.mpg", "cut:64"},
    {"MpegCutInTheMiddle", Folder::Installed, "a.mpg", "cut:half", true},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// The load failure's message: red text on the white of an empty view.
bool ShowsLoadFailure(const Picture& shot)
{
    int red = 0, white = 0, all = 0;
    for (int y = 30; y < 290; ++y)
        for (int x = 0; x < 240; ++x, ++all) {
            const Rgb c = shot.At(x, y);
            red += c.r > 180 && c.g < 90 && c.b < 90;
            white += c.r > 240 && c.g > 240 && c.b > 240;
        }
    return red > 200 && white > all * 9 / 10;
}

class OutsideFailures : public EndToEnd, public ::testing::WithParamInterface<FailureCase> {
protected:
    // The program runs from a folder of its own, so what is missing or changed there touches no
    // other test.
    std::string Program() const override { return (home_ / "program" / "nimbalo").string(); }

    void MakeProgramFolder(Folder kind)
    {
        const fs::path built = NIMBALO_BIN_DIR, folder = home_ / "program";
        fs::create_directories(folder);
        for (const char* name : {"nimbalo", "codecs.dat", "libcodecs.so", "libmp4.so", "libwmp.so", "Nimbalo.htm"}) {
            if ((kind == Folder::NoCodecsDat && std::string(name) == "codecs.dat") ||
                (kind == Folder::NoMp4Library && std::string(name) == "libmp4.so"))
                continue;
            std::error_code linked;
            fs::create_hard_link(built / name, folder / name, linked);
            if (linked) fs::copy_file(built / name, folder / name);
        }
        if (kind == Folder::DamagedCodecsDat) {
            std::vector<char> bytes = ReadAll(built / "codecs.dat");
            bytes[bytes.size() / 2] ^= 0x01;
            fs::remove(folder / "codecs.dat");
            WriteAll(folder / "codecs.dat", bytes);
        }
        if (kind == Folder::ReplacedCodecsDat) {
            // Another library scrambled as the build scrambles: it unscrambles, to the wrong bytes.
            const std::vector<char> other = ReadAll(built / "libcodecs.so");
            std::vector<uint8_t> bytes(other.begin(), other.end());
            ScrambleCodecsDat(bytes);
            fs::remove(folder / "codecs.dat");
            WriteAll(folder / "codecs.dat", std::vector<char>(bytes.begin(), bytes.end()));
        }
    }

    bool MakeClip(const fs::path& clip, const std::string& make)
    {
        const std::string video = "ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=25:duration=2 ";
        if (make == "sound")
            return std::system(("ffmpeg -v error -y -f lavfi -i sine=duration=1 -c:a aac '" + clip.string() + "'").c_str()) == 0;
        if (make.rfind("cut:", 0) != 0)
            return std::system((video + make + " '" + clip.string() + "'").c_str()) == 0;
        const fs::path whole = home_ / "whole.mpg";
        if (std::system((video + "-c:v mpeg1video -q:v 2 -f mpeg '" + whole.string() + "'").c_str()) != 0) return false;
        std::vector<char> bytes = ReadAll(whole);
        bytes.resize(make == "cut:half" ? bytes.size() / 2 : std::stoul(make.substr(4)));
        WriteAll(clip, bytes);
        return true;
    }

    Picture FirstFrame(const fs::path& clip)
    {
        const fs::path png = home_ / (clip.filename().string() + ".png");
        const std::string command = "ffmpeg -v error -y -i '" + clip.string() + "' -frames:v 1 -pix_fmt rgb24 '" + png.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadPng(png);
    }
};

TEST_P(OutsideFailures, FailsWithItsMessageAndTheProgramGoesOn)
{
    const FailureCase& c = GetParam();
    MakeProgramFolder(c.folder);
    const fs::path clips = home_ / "clips";
    fs::create_directories(clips);
    const fs::path clip = clips / c.clip, good = clips / "b.avi";
    ASSERT_TRUE(MakeClip(clip, c.make));
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=15:duration=1 -c:v cinepak '" +
                           good.string() + "'").c_str()),
              0);
    const auto command = [](int id) { return "command " + std::to_string(id) + "\n"; };
    const std::string script = "idle\n" + command(kHideStrip) + "idle\nshot " + Shot("clip.png").string() + "\n" +
                               command(kPlay) + "wait 300\n" + command(kStop) + "idle\n" + command(kNextImage) +
                               "idle\nshot " + Shot("next.png").string() + "\n" + command(kPlay) + "wait 300\n" +
                               command(kStop) + "idle\n";
    std::string errors;
    ASSERT_EQ(Run("--headless --script '" + Script(script).string() + "' '" + clip.string() + "'", &errors), 0) << errors;

    const Picture shown = ReadPng(Shot("clip.png"));
    if (c.loads) {
        EXPECT_GT(Agreement(shown, FirstFrame(clip), kClipLeft, kClipTop), 0.9);
    } else {
        EXPECT_TRUE(ShowsLoadFailure(shown)) << "no message in place of the clip";
    }
    const Picture next = ReadPng(Shot("next.png"));
    EXPECT_GT(Agreement(next, FirstFrame(good), kClipLeft, kClipTop), 0.9) << "the clip beside it did not open";
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideFailures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace

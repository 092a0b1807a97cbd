// nimbalo-tool mp3 end to end: the engine with the WAV-file output writes what the reference
// decoder's 16-bit output holds (within rounding), and refuses what is not MPEG audio without
// leaving a file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sound/wav_file.h"
#include "tests/audio/audio_test_support.h"

namespace {

int RunTool(const std::string& arguments)
{
    const int status = std::system((std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool mp3 " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t FilesIn(const ScratchFolder& folder)
{
    const std::filesystem::directory_iterator entries(folder.Path(""));
    return size_t(std::distance(begin(entries), end(entries)));
}

std::vector<int16_t> WavSamples(const std::string& path, PcmFormat* format)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    WavSound sound;
    if (!ParseWavFile(bytes.data(), bytes.size(), &sound))
        return {};
    *format = sound.format;
    return std::vector<int16_t>(reinterpret_cast<const int16_t*>(sound.samples),
                                reinterpret_cast<const int16_t*>(sound.samples + sound.size));
}

TEST(ToolMp3, DecodesToTheReferencesSamples)
{
    if (!HaveTool("sox") || !HaveTool("lame") || !HaveTool("mpg123"))
        GTEST_SKIP() << "sox, lame or mpg123 missing";
    ScratchFolder folder;
    const std::string mp3 = folder.Path("in.mp3");
    ASSERT_TRUE(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + folder.Path("in.wav") + "' synth 1 pluck C4 pinknoise vol 0.5"));
    ASSERT_TRUE(RunCommand("lame --quiet -b 128 '" + folder.Path("in.wav") + "' '" + mp3 + "'"));
    ASSERT_EQ(RunTool("'" + mp3 + "' '" + folder.Path("ours.wav") + "'"), 0);
    ASSERT_TRUE(RunCommand("mpg123 -q --no-gapless -w '" + folder.Path("ref.wav") + "' '" + mp3 + "'"));
    PcmFormat ours, reference;
    const std::vector<int16_t> a = WavSamples(folder.Path("ours.wav"), &ours);
    const std::vector<int16_t> b = WavSamples(folder.Path("ref.wav"), &reference);
    EXPECT_EQ(ours.rate, 44100u);
    EXPECT_EQ(ours.channels, 2u);
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    EXPECT_LE(worst, 1);
    EXPECT_EQ(FilesIn(folder), 4u) << "no temporary file stays behind";
}

TEST(ToolMp3, RefusesWhatIsNotMpegAudio)
{
    ScratchFolder folder;
    std::vector<uint8_t> noise(30000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 11);
    WriteBytes(folder.Path("noise.mp3"), noise);
    WriteBytes(folder.Path("empty.mp3"), {});
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"'" + folder.Path("noise.mp3") + "' '" + folder.Path("out.wav") + "'", 1},
        {"'" + folder.Path("empty.mp3") + "' '" + folder.Path("out.wav") + "'", 1},
        {"'" + folder.Path("missing.mp3") + "' '" + folder.Path("out.wav") + "'", 1},
        {"'" + folder.Path("noise.mp3") + "'", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunTool(c.arguments), c.status) << c.arguments;
        EXPECT_EQ(FilesIn(folder), 2u) << "neither the file nor a temporary one is left";
    }
}

}  // namespace

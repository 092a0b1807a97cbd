#include "platform/sound/wav_file.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(WavFile, ParsesPcmAndSkipsOtherChunks)
{
    std::vector<uint8_t> file = MakeWav(22050, 2, 16, Ramp(403));  // not a whole number of frames
    // A LIST chunk of odd size (padded) between "fmt " and "data".
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    file.insert(file.begin() + 36, list.begin(), list.end());
    WavSound sound;
    std::string why;
    ASSERT_TRUE(ParseWavFile(file.data(), file.size(), &sound, &why)) << why;
    EXPECT_EQ(sound.format.rate, 22050u);
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.bits, 16);
    EXPECT_EQ(sound.size, 400u);
    EXPECT_EQ(sound.samples, file.data() + 56);
}

TEST(WavFile, RefusesBrokenHeaders)
{
    struct Case { const char* what; size_t at; uint8_t value; };
    const Case cases[] = {
        {"not RIFF", 0, 'X'},          {"not WAVE", 8, 'X'},         {"compressed", 20, 2},
        {"three channels", 22, 3},     {"24-bit", 34, 24},           {"block align", 32, 3},
        {"byte rate", 28, 0},          {"data too long", 43, 0x7F},  {"format chunk too long", 19, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = MakeWav(8000, 1, 16, Ramp(64));
        file[c.at] = c.value;
        WavSound sound;
        EXPECT_FALSE(ParseWavFile(file.data(), file.size(), &sound));
    }
    std::vector<uint8_t> file = MakeWav(8000, 1, 16, Ramp(64));
    WavSound sound;
    for (size_t cut : {0, 11, 30, 43})
        EXPECT_FALSE(ParseWavFile(file.data(), cut, &sound)) << cut;
}

}  // namespace

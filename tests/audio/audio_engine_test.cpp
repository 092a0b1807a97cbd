// The engine's contract: module registration, selecting and opening inputs and outputs, the
// state rules and their result codes, the filter chain and the codec's properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"
#include "audio/file_input_module.h"
#include "audio/mpeg_codec_module.h"
#include "audio/output_filter.h"
#include "audio/wav_file_output_module.h"
#include "tests/audio/audio_test_support.h"

namespace {

struct Notifications {
    std::vector<std::string> texts;
    static void Record(void* user, const char*, const char* text)
    {
        static_cast<Notifications*>(user)->texts.push_back(text);
    }
};

class AudioEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DecoderNew(&engine_), AUDIO_OK);
        SetNotification(engine_, Notifications::Record, &notes_);
    }
    void TearDown() override { DecoderDelete(engine_); }

    AudioDecoder* engine_ = nullptr;
    Notifications notes_;
};

// An output that keeps what it receives, accepting any format.
struct CapturedOutput {
    std::vector<int16_t> samples;
    AudioFormat format;
};
CapturedOutput* g_captured = nullptr;

const AudioOutputModule kCaptureOutput = {
    AUDIO_MODULE_CLASS,
    [](const char*) { return 0; },
    nullptr,
    [](const AudioModuleHost*, const char*, void** instance) { *instance = g_captured; return 0; },
    [](void*) {},
    [](void*, AudioFormat* chosen) { *chosen = AudioFormat{44100, 2, 16}; return 0; },
    [](void*) { return 0; },
    [](void* instance, const void* samples, int bytes) {
        auto* out = static_cast<CapturedOutput*>(instance);
        const auto* s = static_cast<const int16_t*>(samples);
        out->samples.insert(out->samples.end(), s, s + bytes / 2);
        return 0;
    },
    nullptr,
    [](void* instance, const AudioFormat* format, uint32_t) { static_cast<CapturedOutput*>(instance)->format = *format; return 0; },
    nullptr, nullptr, nullptr, nullptr,
};

TEST_F(AudioEngine, RegistrationChecksClassWordAndRequiredOperations)
{
    AudioInputModule wrongClass = kFileInputModule;
    wrongClass.classWord = 0x00030100;
    EXPECT_EQ(RegisterInputModule(engine_, &wrongClass), AUDIO_ERR_CLASS_MISMATCH);

    AudioInputModule noRead = kFileInputModule;
    noRead.read = nullptr;
    EXPECT_EQ(RegisterInputModule(engine_, &noRead), AUDIO_ERR_INTERNAL);
    EXPECT_EQ(notes_.texts.back(), "null 'read' method in module");

    AudioCodecModule noProbe = kMpegCodecModule;
    noProbe.probe = nullptr;
    EXPECT_EQ(RegisterCodecModule(engine_, &noProbe), AUDIO_ERR_INTERNAL);
    EXPECT_EQ(notes_.texts.back(), "null 'probe' method in module");

    AudioOutputModule noWrite = kWavFileOutputModule;
    noWrite.write = nullptr;
    EXPECT_EQ(RegisterOutputModule(engine_, &noWrite), AUDIO_ERR_INTERNAL);
    EXPECT_EQ(notes_.texts.back(), "null 'write' method in module");

    // Ids count from 0 per kind; nothing refused was registered.
    EXPECT_EQ(RegisterInputModule(engine_, &kFileInputModule), 0);
    EXPECT_EQ(RegisterInputModule(engine_, &kFileInputModule), 1);
    EXPECT_EQ(RegisterCodecModule(engine_, &kMpegCodecModule), 0);
    EXPECT_EQ(RegisterOutputModule(engine_, &kWavFileOutputModule), 0);
}

TEST_F(AudioEngine, ModuleInformation)
{
    const int input = RegisterInputModule(engine_, &kFileInputModule);
    AudioModuleInfo info;
    ASSERT_EQ(QueryInputModule(engine_, input, &info, MODULE_QUERY_MODULE | MODULE_QUERY_DEVICE_COUNT), AUDIO_OK);
    EXPECT_STREQ(info.name, "Input From File");
    EXPECT_STREQ(info.description, "Version 1.0");
    EXPECT_EQ(info.deviceCount, 1);
    info.deviceIndex = 1;
    EXPECT_EQ(QueryInputModule(engine_, input, &info, MODULE_QUERY_DEVICE), AUDIO_ERR_INVALID_PARAMETER);
    EXPECT_EQ(QueryInputModule(engine_, 7, &info, MODULE_QUERY_MODULE), AUDIO_ERR_NO_MODULE);

    AudioCodecInfo codec;
    ASSERT_EQ(kMpegCodecModule.info(&codec), AUDIO_OK);
    EXPECT_STREQ(codec.name, "MPEG Audio");
    EXPECT_EQ(codec.version, 0x201);
    EXPECT_EQ(codec.bufferBytes, 4608);
}

TEST_F(AudioEngine, StateRulesAndOpenFailures)
{
    RegisterInputModule(engine_, &kFileInputModule);
    RegisterCodecModule(engine_, &kMpegCodecModule);
    EXPECT_EQ(InputOpen(engine_), AUDIO_ERR_INTERNAL);
    EXPECT_EQ(notes_.texts.back(), "null input module");
    EXPECT_EQ(InputNew(engine_, "", -1), AUDIO_ERR_INVALID_PARAMETER);
    ASSERT_EQ(InputNew(engine_, "/nonexistent/file.mp3", -1), AUDIO_OK);
    EXPECT_EQ(InputOpen(engine_), AUDIO_ERR_OPEN_FAILED);
    EXPECT_EQ(PlayFrame(engine_), AUDIO_ERR_INTERNAL);
    EXPECT_EQ(notes_.texts.back(), "output not open");
    EXPECT_EQ(OutputOpen(engine_), AUDIO_ERR_INTERNAL);
    EXPECT_EQ(notes_.texts.back(), "null output module");
}

TEST_F(AudioEngine, NoCodecForTheStream)
{
    AudioCodecModule refusing = kMpegCodecModule;
    refusing.probe = [](const char*) { return -1; };
    RegisterInputModule(engine_, &kFileInputModule);
    RegisterCodecModule(engine_, &refusing);
    ScratchFolder folder;
    WriteBytes(folder.Path("x.mp3"), {1, 2, 3});
    ASSERT_EQ(InputNew(engine_, folder.Path("x.mp3").c_str(), -1), AUDIO_OK);
    EXPECT_EQ(InputOpen(engine_), AUDIO_ERR_NO_CODEC);
}

class AudioEnginePlayback : public AudioEngine {
protected:
    void SetUp() override
    {
        AudioEngine::SetUp();
        if (!HaveTool("sox") || !HaveTool("lame"))
            GTEST_SKIP() << "sox or lame missing";
        path_ = folder_.Path("mono22.mp3");
        ASSERT_TRUE(RunCommand("sox -n -r 22050 -c 1 -b 16 '" + folder_.Path("mono22.wav") + "' synth 0.5 sine 440 vol 0.5"));
        ASSERT_TRUE(RunCommand("lame --quiet -b 32 '" + folder_.Path("mono22.wav") + "' '" + path_ + "'"));
        g_captured = &captured_;
        RegisterInputModule(engine_, &kFileInputModule);
        RegisterOutputModule(engine_, &kCaptureOutput);
        RegisterCodecModule(engine_, &kMpegCodecModule);
        ASSERT_EQ(InputNew(engine_, path_.c_str(), -1), AUDIO_OK);
        ASSERT_EQ(InputOpen(engine_), AUDIO_OK);
        ASSERT_EQ(OutputNew(engine_, nullptr, -1), AUDIO_OK);
    }

    ScratchFolder folder_;
    std::string path_;
    CapturedOutput captured_;
};

TEST_F(AudioEnginePlayback, PlaysFramesInTheStreamsFormatAndPublishesProperties)
{
    ASSERT_EQ(OutputOpen(engine_), AUDIO_OK);
    int frames = 0, result;
    while ((result = PlayFrame(engine_)) == AUDIO_OK)
        ++frames;
    EXPECT_EQ(result, AUDIO_ERR_END_OF_INPUT);
    EXPECT_GT(frames, 15);
    // The output was switched from its own choice to the stream's 22,050 Hz mono.
    EXPECT_EQ(captured_.format.sampleRate, 22050);
    EXPECT_EQ(captured_.format.channels, 1);
    EXPECT_EQ(captured_.samples.size(), size_t(frames) * 576);

    const char* text = nullptr;
    int64_t number = 0;
    ASSERT_EQ(GetTextProperty(engine_, "mpeg/level", &text), AUDIO_OK);
    EXPECT_STREQ(text, "MPEG-2");
    ASSERT_EQ(GetNumberProperty(engine_, "mpeg/layer", &number), AUDIO_OK);
    EXPECT_EQ(number, 3);
    ASSERT_EQ(GetTextProperty(engine_, "mpeg/mode", &text), AUDIO_OK);
    EXPECT_STREQ(text, "single channel");
    EXPECT_EQ(GetTextProperty(engine_, "mpeg/layer", &text), AUDIO_ERR_PROPERTY_TYPE);
    EXPECT_EQ(GetTextProperty(engine_, "no/such", &text), AUDIO_ERR_PROPERTY_NOT_FOUND);
    EXPECT_EQ(GetStatus(engine_).positionMs, int64_t(frames) * 576 * 1000 / 22050);

    // Seeking back to the start plays the same samples again.
    const std::vector<int16_t> first = captured_.samples;
    captured_.samples.clear();
    ASSERT_EQ(InputSeek(engine_, 0), AUDIO_OK);
    while (PlayFrame(engine_) == AUDIO_OK) {
    }
    EXPECT_EQ(captured_.samples, first);
}

// A codec that hands out prepared blocks of samples, one per frame.
std::vector<std::vector<int16_t>> g_blocks;
size_t g_nextBlock = 0;

const AudioCodecModule kBlockCodec = {
    AUDIO_MODULE_CLASS,
    [](const char*) { return 0; },
    [](AudioCodecInfo* info) { info->bufferBytes = 64; return 0; },
    [](const AudioModuleHost*, void** instance) { *instance = nullptr; return 0; },
    [](void*) {},
    [](void*, AudioFrame* frame) {
        if (g_nextBlock == g_blocks.size())
            return int(AUDIO_ERR_END_OF_INPUT);
        const std::vector<int16_t>& block = g_blocks[g_nextBlock++];
        std::memcpy(frame->samples, block.data(), block.size() * 2);
        frame->bytes = int(block.size() * 2);
        frame->format = AudioFormat{44100, 2, 16};
        return 0;
    },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

TEST_F(AudioEngine, OutputFilterSilencesBlocksWithExtremeNegativeSamples)
{
    // A sample whose high byte is 0x80 (-32768 .. -32513) silences its whole block.
    g_blocks = {{100, -32768, 5, 7}, {100, -32512, 5, 7}, {-32513, 1, 2, 3}};
    g_nextBlock = 0;
    CapturedOutput captured;
    g_captured = &captured;
    ScratchFolder folder;
    WriteBytes(folder.Path("any"), {0});
    RegisterInputModule(engine_, &kFileInputModule);
    RegisterOutputModule(engine_, &kCaptureOutput);
    RegisterCodecModule(engine_, &kBlockCodec);
    ASSERT_EQ(InputNew(engine_, folder.Path("any").c_str(), -1), AUDIO_OK);
    ASSERT_EQ(InputOpen(engine_), AUDIO_OK);
    ASSERT_EQ(OutputNew(engine_, nullptr, -1), AUDIO_OK);
    ASSERT_EQ(AddFilter(engine_, &kOutputFilter, 0), AUDIO_OK);
    ASSERT_EQ(OutputOpen(engine_), AUDIO_OK);
    while (PlayFrame(engine_) == AUDIO_OK) {
    }
    const std::vector<int16_t> expected = {0, 0, 0, 0, 100, -32512, 5, 7, 0, 0, 0, 0};
    EXPECT_EQ(captured.samples, expected);
}

}  // namespace

// nimbalo-tool mp3: decodes an MPEG audio file to a WAV file through the audio engine, with the
// same codec module and output filter as playback, and a WAV-file output instead of the device.
#include <cstdio>
#include <memory>

#include "audio/audio_decoder.h"
#include "audio/file_input_module.h"
#include "audio/mpeg_codec_module.h"
#include "audio/output_filter.h"
#include "audio/wav_file_output_module.h"
#include "tools/nimbalo-tool/tool_command.h"

namespace {

struct EngineDeleter {
    void operator()(AudioDecoder* engine) const { DecoderDelete(engine); }
};

int Fail(const char* what, int code)
{
    std::fprintf(stderr, "nimbalo-tool mp3: %s (%d)\n", what, code);
    return kToolLoadFailed;
}

int RunMp3(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: nimbalo-tool mp3 IN.mp3 OUT.wav\n");
        return kToolUsage;
    }
    AudioDecoder* raw = nullptr;
    if (DecoderNew(&raw) != AUDIO_OK)
        return Fail("out of memory", AUDIO_ERR_OUT_OF_MEMORY);
    std::unique_ptr<AudioDecoder, EngineDeleter> engine(raw);
    const int input = RegisterInputModule(raw, &kFileInputModule);
    const int output = RegisterOutputModule(raw, &kWavFileOutputModule);
    RegisterCodecModule(raw, &kMpegCodecModule);

    int result = InputNew(raw, args[0].c_str(), input);
    if (result == AUDIO_OK)
        result = InputOpen(raw);
    if (result != AUDIO_OK)
        return Fail("cannot open the input", result);
    result = OutputNew(raw, args[1].c_str(), output);
    if (result == AUDIO_OK)
        result = AddFilter(raw, &kOutputFilter, 0);
    if (result == AUDIO_OK)
        result = OutputOpen(raw);
    if (result != AUDIO_OK)
        return Fail("cannot open the output", result);

    int frames = 0, skipped = 0;
    for (;;) {
        result = PlayFrame(raw);
        if (result == AUDIO_OK)
            ++frames;
        else if (result == AUDIO_ERR_RESYNC)
            ++skipped;
        else
            break;
    }
    if (result != AUDIO_ERR_END_OF_INPUT || frames == 0) {
        OutputMessage(raw, WAV_OUTPUT_DISCARD, nullptr);
        OutputClose(raw);
        return Fail(frames == 0 ? "no MPEG audio frames found" : "decoding failed", result);
    }
    result = OutputClose(raw);
    if (result != AUDIO_OK)
        return Fail("cannot write the output", result);
    const char* level = "";
    int64_t layer = 0;
    GetTextProperty(raw, "mpeg/level", &level);
    GetNumberProperty(raw, "mpeg/layer", &layer);
    std::printf("%s Layer %d: %d frames decoded, %d damaged positions skipped\n", level, int(layer), frames, skipped);
    return kToolOk;
}

const ToolCommandRegistration kMp3Command({
    "mp3",
    "mp3 IN.mp3 OUT.wav",
    "decode MPEG audio (MPEG-1/2/2.5, Layers I-III) to a 16-bit WAV file through the audio engine",
    RunMp3,
});

}  // namespace

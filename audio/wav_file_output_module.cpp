#include "audio/wav_file_output_module.h"

#include <cctype>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "audio/audio_result.h"
#include "platform/sound/wav_file.h"

namespace {

// Samples are gathered into blocks of this size before they go to the file: far fewer
// writes than one per frame.
constexpr size_t kWriteBlockBytes = 256 * 1024;

struct WavFileOutput {
    std::string path;
    WavFileWriter writer;
    bool started = false;      // the new file is being written
    bool failed = false;
    AudioFormat format;
    std::vector<uint8_t> pending;
};

bool WritePending(WavFileOutput* output)
{
    const bool written = output->writer.Append(output->pending.data(), output->pending.size());
    output->pending.clear();
    output->failed = output->failed || !written;
    return written;
}

bool EndsWithWav(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".wav";
}

int Probe(const char* name)
{
    return EndsWithWav(name) ? 0 : -1;
}

int Query(AudioModuleInfo* info, int flags)
{
    if ((flags & MODULE_QUERY_DEVICE) && info->deviceIndex > 0)
        return AUDIO_ERR_INVALID_PARAMETER;
    if (flags & MODULE_QUERY_DEVICE_COUNT)
        info->deviceCount = 1;
    std::snprintf(info->name, sizeof info->name, "%s", "WAV File Writer");
    std::snprintf(info->description, sizeof info->description, "%s",
                  (flags & MODULE_QUERY_DEVICE) ? "any .wav file name" : "Version 1.0");
    return AUDIO_OK;
}

int Create(const AudioModuleHost*, const char* name, void** instance)
{
    if (!name || !*name)
        return AUDIO_ERR_INVALID_PARAMETER;
    auto* output = new (std::nothrow) WavFileOutput;
    if (!output)
        return AUDIO_ERR_OUT_OF_MEMORY;
    output->path = name;
    *instance = output;
    return AUDIO_OK;
}

void Discard(WavFileOutput* output)
{
    if (!output->started)
        return;
    output->pending.clear();
    output->writer.Discard();
    output->started = false;
}

void Destroy(void* instance)
{
    auto* output = static_cast<WavFileOutput*>(instance);
    Discard(output);
    delete output;
}

// The format is only known from the first frame, which sets it.
int Open(void* instance, AudioFormat* chosen)
{
    auto* output = static_cast<WavFileOutput*>(instance);
    output->format = AudioFormat();
    *chosen = output->format;
    return AUDIO_OK;
}

int SetFormat(void* instance, const AudioFormat* format, uint32_t flags)
{
    auto* output = static_cast<WavFileOutput*>(instance);
    if (!(flags & (OUTPUT_SET_RATE | OUTPUT_SET_CHANNELS)) || SameSampleFormat(*format, output->format))
        return AUDIO_OK;
    // One file holds one format: a stream that changes its format part way is cut there.
    if (output->started || format->bitsPerSample != 16 || format->channels < 1 || format->channels > 2)
        return AUDIO_ERR_FORMAT_UNSUPPORTED;
    PcmFormat pcm;
    pcm.rate = uint32_t(format->sampleRate);
    pcm.channels = uint16_t(format->channels);
    pcm.bits = 16;
    if (!output->writer.Open(output->path, pcm)) {
        output->failed = true;
        return AUDIO_ERR_OPEN_FAILED;
    }
    output->started = true;
    output->format = *format;
    return AUDIO_OK;
}

int Write(void* instance, const void* samples, int bytes)
{
    auto* output = static_cast<WavFileOutput*>(instance);
    if (!output->started || bytes < 0)
        return -1;
    const auto* data = static_cast<const uint8_t*>(samples);
    output->pending.insert(output->pending.end(), data, data + bytes);
    if (output->pending.size() >= kWriteBlockBytes && !WritePending(output))
        return -1;
    return 0;
}

int Close(void* instance)
{
    auto* output = static_cast<WavFileOutput*>(instance);
    if (!output->started)
        return AUDIO_ERR_OPEN_FAILED;
    output->started = false;
    if (!WritePending(output) || output->failed) {
        output->writer.Discard();
        return AUDIO_ERR_OPEN_FAILED;
    }
    return output->writer.Close() ? AUDIO_OK : AUDIO_ERR_OPEN_FAILED;
}

int Message(void* instance, int message, void*)
{
    if (message != WAV_OUTPUT_DISCARD)
        return AUDIO_ERR_INVALID_PARAMETER;
    Discard(static_cast<WavFileOutput*>(instance));
    return AUDIO_OK;
}

}  // namespace

const AudioOutputModule kWavFileOutputModule = {
    AUDIO_MODULE_CLASS, Probe, Query, Create, Destroy, Open, Close, Write, nullptr,
    SetFormat, nullptr, nullptr, nullptr, Message,
};

#include "audio/mpeg_codec_module.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "audio/audio_result.h"
#include "audio/mpeg/mpeg_audio_stream.h"

namespace {

// One frame of output at most: 1152 samples of two 16-bit channels.
constexpr int kFrameBufferBytes = 4608;

struct MpegCodec {
    explicit MpegCodec(const AudioModuleHost& h) : host(h), stream(ReadFromEngine, this) {}

    static int ReadFromEngine(void* context, uint8_t* buffer, int bytes)
    {
        auto* codec = static_cast<MpegCodec*>(context);
        return codec->host.calls->readInput(codec->host.engine, buffer, bytes);
    }

    AudioModuleHost host;
    MpegAudioStream stream;
    float pcm[kMpegMaxFrameSamples];
    int channelSelection = 0;
    int rateReduction = 0;
    int64_t streamSize = 0;
    int64_t samplesPlayed = 0;
    // What was last published, so properties change only when the stream does.
    int lastVersion = -1, lastLayer = -1, lastMode = -1;
    int averageBitrate = 0;     // kbit/s with 10 fractional bits
    int publishedBitrate = 0;   // kbit/s
};

int Probe(const char*)
{
    return 0;   // takes every stream
}

int Info(AudioCodecInfo* info)
{
    std::snprintf(info->name, sizeof info->name, "%s", "MPEG Audio");
    info->version = 0x201;
    info->revision = 3;
    info->bufferBytes = kFrameBufferBytes;
    return AUDIO_OK;
}

int Create(const AudioModuleHost* host, void** instance)
{
    auto* codec = new (std::nothrow) MpegCodec(*host);
    if (!codec)
        return AUDIO_ERR_OUT_OF_MEMORY;
    *instance = codec;
    return AUDIO_OK;
}

void Destroy(void* instance)
{
    delete static_cast<MpegCodec*>(instance);
}

int Reset(void* instance)
{
    auto* codec = static_cast<MpegCodec*>(instance);
    codec->stream.Restart();
    codec->samplesPlayed = 0;
    return AUDIO_OK;
}

int SetParameter(void* instance, int parameter, int value)
{
    auto* codec = static_cast<MpegCodec*>(instance);
    if (parameter == MPEG_PARAM_CHANNELS && value >= 0 && value <= 3)
        codec->channelSelection = value;
    else if (parameter == MPEG_PARAM_RATE_REDUCTION && value >= 0 && value <= 2)
        codec->rateReduction = value;
    else
        return AUDIO_ERR_INVALID_PARAMETER;
    return AUDIO_OK;
}

int InputNotification(void* instance, int64_t streamSize, uint32_t)
{
    static_cast<MpegCodec*>(instance)->streamSize = streamSize;
    return AUDIO_OK;
}

int ReductionFactor(int rateReduction, int sampleRate)
{
    if (rateReduction == 1)
        return sampleRate >= 32000 ? 2 : 1;
    if (rateReduction == 2)
        return sampleRate >= 32000 ? 4 : sampleRate >= 16000 ? 2 : 1;
    return 1;
}

inline int16_t ToSample(float value)
{
    const float scaled = std::nearbyint(value * 32768.0f);
    return int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

// The common case: every sample as it is, rounded to nearest and saturated to 16 bits.
void ConvertAll(const float* pcm, int count, int16_t* out)
{
    int i = 0;
#ifdef __SSE2__
    const __m128 scale = _mm_set1_ps(32768.0f);
    for (; i + 8 <= count; i += 8) {
        const __m128i low = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(pcm + i), scale));
        const __m128i high = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(pcm + i + 4), scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = ToSample(pcm[i]);
}

// Converts one frame to 16-bit samples with the chosen channels and rate; returns channels.
int Convert(const MpegCodec& codec, int samples, int channels, int factor, int16_t* out)
{
    const int outChannels = (channels == 1 || codec.channelSelection != 0) ? 1 : 2;
    const float* pcm = codec.pcm;
    if (factor == 1 && outChannels == channels) {
        ConvertAll(pcm, samples * channels, out);
        return outChannels;
    }
    int n = 0;
    for (int i = 0; i + factor <= samples; i += factor) {
        float left = 0.0f, right = 0.0f;
        for (int k = 0; k < factor; ++k) {   // the mean of each run of `factor` samples
            left += pcm[(i + k) * channels];
            right += pcm[(i + k) * channels + channels - 1];
        }
        left /= float(factor);
        right /= float(factor);
        if (outChannels == 2) {
            out[n++] = ToSample(left);
            out[n++] = ToSample(right);
        } else if (channels == 1 || codec.channelSelection == 1) {
            out[n++] = ToSample(left);
        } else if (codec.channelSelection == 2) {
            out[n++] = ToSample(right);
        } else {
            out[n++] = ToSample((left + right) * 0.5f);
        }
    }
    return outChannels;
}

const char* VersionText(MpegVersion version)
{
    return version == MpegVersion::Mpeg1 ? "MPEG-1" : version == MpegVersion::Mpeg2 ? "MPEG-2" : "MPEG-2.5";
}

const char* ModeText(int mode)
{
    static const char* const kModes[4] = {"stereo", "joint stereo", "dual channel", "single channel"};
    return kModes[mode & 3];
}

void Publish(MpegCodec* codec, const MpegFrameHeader& h)
{
    const AudioEngineCalls* calls = codec->host.calls;
    AudioDecoder* engine = codec->host.engine;
    if (int(h.version) != codec->lastVersion)
        calls->setTextProperty(engine, "mpeg/level", VersionText(h.version));
    if (h.layer != codec->lastLayer)
        calls->setNumberProperty(engine, "mpeg/layer", h.layer);
    if (h.mode != codec->lastMode)
        calls->setTextProperty(engine, "mpeg/mode", ModeText(h.mode));
    codec->lastVersion = int(h.version);
    codec->lastLayer = h.layer;
    codec->lastMode = h.mode;

    // The bitrate as a running average with 10 fractional bits; the published value moves
    // only when the average leaves it by more than 1/32.
    if (codec->averageBitrate == 0)
        codec->averageBitrate = h.bitrateKbps << 10;
    codec->averageBitrate = (31 * codec->averageBitrate + 1024 * h.bitrateKbps) / 32;
    const int average = codec->averageBitrate >> 10;
    if (std::abs(average - codec->publishedBitrate) * 32 > codec->publishedBitrate) {
        codec->publishedBitrate = average;
        calls->setNumberProperty(engine, "mpeg/bitrate", average);
    }
    codec->samplesPlayed += h.samplesPerFrame;
    const int64_t positionMs = codec->samplesPlayed * 1000 / h.sampleRate;
    const int64_t lengthMs = codec->publishedBitrate > 0 ? codec->streamSize * 8 / codec->publishedBitrate : 0;
    calls->setTiming(engine, positionMs, lengthMs);
}

int Decode(void* instance, AudioFrame* frame)
{
    auto* codec = static_cast<MpegCodec*>(instance);
    MpegFrameHeader h;
    const int samples = codec->stream.DecodeNextFrame(codec->pcm, &h);
    if (samples == MPEG_STREAM_END)
        return AUDIO_ERR_END_OF_INPUT;
    if (samples < 0)
        return AUDIO_ERR_RESYNC;
    Publish(codec, h);
    const int factor = ReductionFactor(codec->rateReduction, h.sampleRate);
    const int channels = Convert(*codec, samples, h.channels, factor, frame->samples);
    frame->bytes = samples / factor * channels * 2;
    frame->format.sampleRate = h.sampleRate / factor;
    frame->format.channels = channels;
    frame->format.bitsPerSample = 16;
    return AUDIO_OK;
}

}  // namespace

const AudioCodecModule kMpegCodecModule = {
    AUDIO_MODULE_CLASS, Probe, Info, Create, Destroy, Decode, Reset, SetParameter,
    nullptr, nullptr, nullptr, InputNotification, nullptr, nullptr, nullptr, nullptr,
};

// Arbitrary bytes into the MPEG audio decoder. The first byte picks the road: through the
// stream reader (sync, tags, resynchronisation) or straight into the frame decoders with the
// following bytes taken as back-to-back frames, so damaged frames reach every layer's code
// without first having to look like a well-formed stream.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/mpeg/mpeg_audio_decoder.h"
#include "audio/mpeg/mpeg_audio_stream.h"

namespace {

// Frames decoded per input: two, so that the second frame's bit reservoir reaches back into the
// first (a reservoir spanning more frames takes the same code), and no more, because decoding
// a frame (the synthesis filters above all) is nearly all of a run's cost.
constexpr int kFramesPerInput = 2;

struct Source {
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

int Read(void* context, uint8_t* buffer, int bytes)
{
    auto* s = static_cast<Source*>(context);
    const size_t n = std::min(s->size - s->position, size_t(bytes));
    std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return int(n);
}

void CheckSamples(const float* pcm, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(pcm[i]))
            std::abort();
}

void ThroughTheStream(const uint8_t* data, size_t size)
{
    // One stream for the whole run, restarted for every input as after a seek: a new one would
    // allocate and clear its 64 KB buffer each time.
    static Source source{nullptr, 0};
    static MpegAudioStream stream(Read, &source);
    source = Source{data, size};
    stream.Restart();
    static float pcm[kMpegMaxFrameSamples];
    int frames = 0;
    for (size_t calls = 0; calls <= size + 16; ++calls) {
        MpegFrameHeader header;
        const int n = stream.DecodeNextFrame(pcm, &header);
        if (n == MPEG_STREAM_END)
            return;
        if (n > 0) {
            CheckSamples(pcm, n * header.channels);
            if (++frames == kFramesPerInput)
                return;
        }
    }
    std::abort();   // no progress: every call must consume input
}

void StraightIntoFrames(const uint8_t* data, size_t size)
{
    static MpegAudioDecoder decoder;
    decoder.Reset();
    static float pcm[kMpegMaxFrameSamples];
    size_t at = 0;
    for (int frames = 0; frames < kFramesPerInput && at + kMpegHeaderBytes <= size; ++frames) {
        MpegFrameHeader header;
        if (!ParseMpegFrameHeader(data + at, &header))
            return;
        // The decoder needs the whole frame; a short tail is padded as the stream would not be.
        std::vector<uint8_t> frame(size_t(header.frameBytes), 0);
        std::memcpy(frame.data(), data + at, std::min(size - at, frame.size()));
        decoder.DecodeFrame(header, frame.data(), pcm);
        CheckSamples(pcm, header.samplesPerFrame * header.channels);
        at += size_t(header.frameBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        StraightIntoFrames(data + 1, size - 1);
    else
        ThroughTheStream(data + 1, size - 1);
    return 0;
}

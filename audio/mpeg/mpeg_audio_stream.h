// An MPEG audio elementary stream read through a callback: skips ID3v2 tags and garbage,
// finds frames (checking that a header is followed by another of the same stream before
// trusting it), measures the frame length of free-format streams, drops the Xing/Info header
// frame, and decodes frame after frame.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/mpeg/mpeg_audio_decoder.h"
#include "audio/mpeg/mpeg_frame_header.h"

// Reads up to `bytes` into buffer; returns the count read, 0 at the end, negative on error.
using MpegReadFunction = int (*)(void* context, uint8_t* buffer, int bytes);

enum MpegStreamResult {
    MPEG_STREAM_END = 0,
    MPEG_STREAM_DAMAGED = -700,   // no complete frame here; call again to go on
};

class MpegAudioStream {
public:
    MpegAudioStream(MpegReadFunction read, void* context);

    // After the source was repositioned: drop buffered bytes and all decoding state.
    void Restart();

    // Decodes the next frame into pcm (kMpegMaxFrameSamples floats). Returns the samples per
    // channel (> 0) with *header describing them, MPEG_STREAM_END, or MPEG_STREAM_DAMAGED.
    int DecodeNextFrame(float* pcm, MpegFrameHeader* header);

    // Bytes consumed from the source so far.
    int64_t Position() const { return consumed_; }

private:
    bool Fill(int bytes);
    void Consume(int bytes);
    void SkipBytes(int64_t bytes);
    int Available() const { return int(end_ - begin_); }
    const uint8_t* Data() const { return buffer_.data() + begin_; }
    int Id3TagBytes() const;
    bool FollowedBySameStream(const MpegFrameHeader& header);
    bool IsInfoFrame(const MpegFrameHeader& header) const;
    int MeasureFreeFormatFrame();

    MpegReadFunction read_;
    void* context_;
    std::vector<uint8_t> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool sourceEnded_ = false;
    int64_t consumed_ = 0;
    bool locked_ = false;          // the last frame was good: trust headers of the same stream
    bool firstFrame_ = true;
    MpegFrameHeader lockedHeader_;
    int freeFormatBytes_ = 0;      // frame length of a free-format stream, without padding
    MpegAudioDecoder decoder_;
};

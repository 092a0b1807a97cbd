// The sound track of a file read through libavformat and decoded through libavcodec into
// interleaved 16-bit samples, mono or stereo, for a player that queues it on the sound device.
#pragma once

#include "av_stream.h"

#include <cstdint>
#include <vector>

class AvSound {
public:
    AvSound() = default;
    AvSound(const AvSound&) = delete;
    AvSound& operator=(const AvSound&) = delete;
    ~AvSound() { Close(); }

    // Opens the file's first sound track; false when it has none the decoder takes.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return stream_.IsOpen(); }
    int Channels() const { return channels_; }
    int SampleRate() const { return rate_; }

    // Appends the next decoded samples (interleaved, Channels() a frame); false at the end.
    bool DecodeNext(std::vector<int16_t>& samples);

private:
    AvStream stream_;
    int channels_ = 0;
    int rate_ = 0;
};

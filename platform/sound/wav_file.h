// RIFF WAVE files of PCM samples: reading a whole file held in memory, and writing one.
#pragma once

#include "platform/sound/sound_sink.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct WavSound {
    PcmFormat format;
    const uint8_t* samples = nullptr;  // points into the parsed bytes
    size_t size = 0;                   // whole frames only
};

// Accepts PCM (also in the extensible format block) with 8 or 16 bits, 1 or 2 channels and
// 4,000 to 192,000 Hz. A header that claims more than the file holds, a format block whose sizes
// disagree with each other, or a missing "fmt " or "data" chunk is refused with a reason.
bool ParseWavFile(const uint8_t* data, size_t size, WavSound* sound, std::string* reason = nullptr);

// Size of a RIFF file from its first 8 bytes (for a sound given only by a pointer), 0 if it is
// not one.
size_t RiffFileSize(const uint8_t* header);

// Streams samples into a WAV file; the header's sizes are filled in when it is closed.
class WavFileWriter {
public:
    ~WavFileWriter() { Close(); }
    bool Open(const std::string& hostPath, const PcmFormat& format);
    bool Append(const uint8_t* data, size_t size);
    bool Close();

private:
    std::FILE* file_ = nullptr;
    uint64_t dataSize_ = 0;
};

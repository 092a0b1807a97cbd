// RIFF WAVE files of PCM samples: reading a whole file held in memory, and writing one.
#pragma once

#include "platform/fs/file_replacement.h"
#include "platform/sound/sound_sink.h"

#include <cstdint>
#include <cstdio>
#include <memory>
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

// Streams samples into a WAV file; the header's sizes are filled in when it is closed. A saved
// file appears under its name only then, complete (see file_replacement.h), and until then an
// older file of that name stays as it was. A recording that others watch while it grows (the
// test sound device) is written in place instead.
class WavFileWriter {
public:
    enum class Placement { WhenComplete, AsItGrows };

    ~WavFileWriter() { Close(); }
    bool Open(const std::string& hostPath, const PcmFormat& format, Placement placement = Placement::WhenComplete);
    bool Append(const uint8_t* data, size_t size);
    // Completes the file; false when any write failed (and then a saved file replaces nothing).
    bool Close();
    // Drops what was written; an older saved file of that name stays.
    void Discard();

private:
    bool Write(const void* data, size_t size);
    bool WriteAt(uint64_t offset, const void* data, size_t size);

    std::unique_ptr<FileReplacement> saved_;
    std::FILE* growing_ = nullptr;
    bool failed_ = false;
    uint64_t dataSize_ = 0;
};

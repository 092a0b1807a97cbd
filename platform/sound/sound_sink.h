// The seam between the wave-out device and what actually consumes the samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PcmFormat {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t BytesPerFrame() const { return uint32_t(channels) * bits / 8; }
    uint32_t BytesPerSecond() const { return rate * BytesPerFrame(); }
};

class SoundSink {
public:
    virtual ~SoundSink() = default;
    virtual bool Open(const PcmFormat& format) = 0;
    // Returns once the device has taken the samples, at the device's pace.
    virtual void Write(const uint8_t* data, size_t size) = 0;
    // Samples the listener has heard since the open or the last Flush, in bytes.
    virtual uint64_t ConsumedBytes() = 0;
    virtual void SetPaused(bool paused) = 0;
    // Drops what is buffered and starts the count of consumed bytes again.
    virtual void Flush() = 0;
    // Returns once what was written has been heard (devices that buffer ahead wait here).
    virtual void Drain() {}
    virtual const char* Name() const = 0;
};

std::unique_ptr<SoundSink> MakeSdlSoundSink();
void PlaySdlSystemSound(const std::vector<int16_t>& samples, uint32_t rate);
std::unique_ptr<SoundSink> MakeNullSoundSink(double pace = 1.0);
std::unique_ptr<SoundSink> MakeWavFileSoundSink(const std::string& hostPath, double pace);

// The sink for the next open, as chosen by SelectSoundBackend (falls back to the null sink when
// the desktop's sound output cannot be opened).
std::unique_ptr<SoundSink> OpenSelectedSoundSink(const PcmFormat& format);
// Name of the device for its capabilities.
std::string SelectedSoundDeviceName();

// The control's sound: the clip's sound track decoded and queued on the wave-out device in a
// ring of blocks, refilled on each of the host's ticks. A device that is busy or a track that
// cannot be decoded leaves the clip silent.
#pragma once

#include "av_sound.h"
#include "platform/sound/wave_out.h"

#include <array>
#include <cstdint>
#include <vector>

class ControlSound {
public:
    ControlSound() = default;
    ControlSound(const ControlSound&) = delete;
    ControlSound& operator=(const ControlSound&) = delete;
    ~ControlSound() { Stop(); }

    // Starts the clip's sound from its beginning; false (silent) when it cannot.
    bool Start(const char* path);
    // Refills and queues every block the device has finished with.
    void Feed();
    void Stop();
    bool IsPlaying() const { return device_ != nullptr; }

private:
    static constexpr int kBlocks = 8;
    static constexpr int kBlockMilliseconds = 100;

    bool Fill(int block);

    AvSound track_;
    HWAVEOUT device_ = nullptr;
    std::array<WAVEHDR, kBlocks> headers_{};
    std::array<std::vector<int16_t>, kBlocks> blocks_;
    std::vector<int16_t> decoded_;  // samples decoded but not queued yet
    size_t blockSamples_ = 0;
    int next_ = 0;  // the block to refill next
    bool ended_ = false;
};

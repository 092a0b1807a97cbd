// A clip's sound through the wave-out device, and the clock it gives the picture. Up to 16
// blocks of about one video frame's sound each are queued in order and refilled as the device
// gives them back; the device's played position then says which part of the track is heard,
// and so which frame is due. Looping clips queue their sound across the wrap without a gap.
#pragma once

#include "platform/sound/wave_out.h"
#include "video/clip_sound_track.h"
#include "video/clip_timeline.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class ClipSound {
public:
    static constexpr int kBlocks = 16;

    ClipSound() = default;
    ClipSound(const ClipSound&) = delete;
    ClipSound& operator=(const ClipSound&) = delete;
    ~ClipSound() { Close(); }

    // Opens the device for the track (system sounds are stopped first). False leaves the clip
    // silent: the device is busy or refuses the format.
    bool Open(ClipSoundTrack& track, const ClipTimeline& timeline);
    void Close();
    bool IsOpen() const { return device_ != nullptr; }

    // Drops everything queued; the sound continues with frame `frame` of loop pass `pass`.
    void StartAt(uint32_t frame, uint32_t pass);
    // Queues sound while a block is free; false when the track cannot be read.
    bool Refill();

    // What is heard now: the loop pass, the frame and how far into the track (microseconds).
    // False when nothing has been queued yet or everything queued has been heard.
    struct Heard {
        uint32_t pass = 0;
        uint32_t frame = 0;
        int64_t timeUs = 0;
    };
    bool Audible(Heard& heard);

private:
    struct Block {
        WAVEHDR header{};
        std::vector<char> data;
    };
    // One queued stretch of the track, as the device will play it.
    struct Queued {
        uint64_t deviceStart;  // bytes the device plays before it
        int64_t trackStart;
        uint32_t bytes;
        uint32_t pass;
    };

    bool FillNext(Block& block);
    uint64_t PlayedBytes();

    ClipSoundTrack* track_ = nullptr;
    const ClipTimeline* timeline_ = nullptr;
    HWAVEOUT device_ = nullptr;
    std::array<Block, kBlocks> blocks_;
    int nextBlock_ = 0;
    uint32_t blockCapacity_ = 0;
    int64_t position_ = 0;   // the next byte of the track to queue
    uint32_t frame_ = 0;     // the frame that byte belongs to
    uint32_t pass_ = 0;
    uint64_t queuedBytes_ = 0;       // since the last StartAt
    uint32_t lastPosition_ = 0;      // the device counts in 32 bits; these extend it
    uint64_t playedHigh_ = 0;
    std::deque<Queued> queued_;
};

// When each frame of a clip is due, in microseconds from the clip's start: AVI frames follow
// each other at the header's rate, QuickTime frames at the times of the track's table.
#pragma once

#include "video/clip_description.h"

#include <cstdint>

class ClipTimeline {
public:
    explicit ClipTimeline(const ClipDescription& clip);

    uint32_t FrameCount() const { return count_; }
    // When frame `frame` is due; FrameCount() gives the end of the last frame.
    int64_t FrameTimeUs(uint32_t frame) const;
    // The last frame due at `us` (0 before the first, the last one after the end).
    uint32_t FrameAt(int64_t us) const;
    int64_t EndUs() const { return FrameTimeUs(count_); }

private:
    const ClipDescription& clip_;
    uint32_t count_ = 0;
    int64_t period_ = 0;  // AVI: microseconds a frame; QuickTime: the last frame's length
};

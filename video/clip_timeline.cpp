#include "video/clip_timeline.h"

#include <algorithm>

namespace {

constexpr int64_t kDefaultPeriodUs = 1000000 / 15;

}  // namespace

ClipTimeline::ClipTimeline(const ClipDescription& clip) : clip_(clip), count_(clip.FrameCount())
{
    if (clip.microseconds_per_frame) {
        period_ = clip.microseconds_per_frame;
    } else if (count_ >= 2) {
        // The table gives when each frame starts; the last lasts as long as the one before it.
        period_ = clip.frames[count_ - 1].time_us - clip.frames[count_ - 2].time_us;
    }
    if (period_ <= 0) period_ = kDefaultPeriodUs;
}

int64_t ClipTimeline::FrameTimeUs(uint32_t frame) const
{
    frame = std::min(frame, count_);
    if (clip_.microseconds_per_frame) return int64_t(frame) * period_;
    if (count_ == 0) return 0;
    if (frame == count_) return clip_.frames[count_ - 1].time_us + period_;
    return clip_.frames[frame].time_us;
}

uint32_t ClipTimeline::FrameAt(int64_t us) const
{
    if (count_ == 0) return 0;
    if (clip_.microseconds_per_frame) return uint32_t(std::clamp<int64_t>(us / period_, 0, count_ - 1));
    // Times of a damaged table may go backwards; the search then settles on some frame, and
    // playback simply shows the frames as they come.
    const auto after = std::upper_bound(clip_.frames.begin(), clip_.frames.end(), us,
                                        [](int64_t t, const VideoFrameEntry& f) { return t < f.time_us; });
    return after == clip_.frames.begin() ? 0 : uint32_t(after - clip_.frames.begin() - 1);
}

#include "video/clip_description.h"

double ClipDescription::FrameRate() const
{
    if (microseconds_per_frame)
        return 1e6 / microseconds_per_frame;
    if (frames.size() > 1 && frames.back().time_us > frames.front().time_us)
        return double(frames.size() - 1) * 1e6 / double(frames.back().time_us - frames.front().time_us);
    return 0;
}

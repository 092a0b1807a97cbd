#include "platform/sound/real_time_pacer.h"

#include <thread>

void RealTimePacer::Consume(size_t size)
{
    if (pace_ <= 0 || bytesPerSecond_ == 0)
        return;
    auto now = Clock::now();
    // After a stall (pause, an empty queue) start again from now instead of rushing to catch up.
    if (due_ < now - std::chrono::milliseconds(50))
        due_ = now;
    double seconds = double(size) / bytesPerSecond_ / pace_;
    due_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::this_thread::sleep_until(due_);
}

void RealTimePacer::Restart()
{
    due_ = Clock::now();
}

void RealTimePacer::SetPaused(bool paused)
{
    if (paused_ && !paused)
        Restart();
    paused_ = paused;
}

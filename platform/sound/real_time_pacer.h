// Keeps a consumer of samples at a chosen multiple of real time, for devices without a clock.
#pragma once

#include <chrono>
#include <cstdint>

class RealTimePacer {
public:
    explicit RealTimePacer(double pace) : pace_(pace) {}
    void Start(uint32_t bytesPerSecond) { bytesPerSecond_ = bytesPerSecond; Restart(); }
    // Sleeps until `size` more bytes are due.
    void Consume(size_t size);
    void Restart();
    void SetPaused(bool paused);

private:
    using Clock = std::chrono::steady_clock;
    double pace_;
    uint32_t bytesPerSecond_ = 1;
    Clock::time_point due_{};
    bool paused_ = false;
};

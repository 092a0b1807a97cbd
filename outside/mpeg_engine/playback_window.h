// The engine's playback window: hidden, on the thread that started playback. The engine posts
// its frame messages to it, and a one-shot timer on it wakes a player waiting for messages
// when the next frame is due.
#pragma once

#include "platform/window/window.h"

#include <cstdint>

class PlaybackWindow {
public:
    PlaybackWindow() = default;
    PlaybackWindow(const PlaybackWindow&) = delete;
    PlaybackWindow& operator=(const PlaybackWindow&) = delete;
    ~PlaybackWindow() { Destroy(); }

    bool Create();
    void Destroy();
    HWND Handle() const { return window_; }

    void Post(uint32_t message, int32_t value) const;
    // Wakes the player in `ms` milliseconds (at once for 0 or less).
    void WakeIn(int64_t ms) const;

private:
    HWND window_ = nullptr;
    char16_t className_[40] = {};
};

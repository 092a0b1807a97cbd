// The download progress a streamed clip shows over the top-left corner of its frames: a white
// box with a dark frame and a bar that fills as the download goes on.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kOverlayWidth = 104;
constexpr int kOverlayHeight = 20;

// Whether a frame is large enough to carry the overlay.
bool OverlayFits(int frameWidth, int frameHeight);

class ProgressOverlay {
public:
    ProgressOverlay();
    // Draws the bar for `percent` (0 … 100). Returns false once the download is done or the
    // progress has to be hidden (above 100): the overlay is then not shown again.
    bool Show(int32_t percent);
    const uint16_t* Pixels() const { return pixels_.data(); }

private:
    std::vector<uint16_t> pixels_;  // kOverlayWidth x kOverlayHeight, RGB 5-6-5, top row first
    bool hidden_ = false;
};

// Lays `overlay` over the frame's top-left corner, keeping what it covers in `saved`.
void SwapOverlay(uint16_t* frame, int frameWidth, std::vector<uint16_t>& saved, const uint16_t* overlay);
// Puts back what SwapOverlay covered.
void RestoreOverlay(uint16_t* frame, int frameWidth, const std::vector<uint16_t>& saved);

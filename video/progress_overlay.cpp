#include "video/progress_overlay.h"

#include <algorithm>

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kFrameColour = 0x2104;
constexpr uint16_t kBarColour = 0x000F;
constexpr uint16_t kFullBarColour = 0x001F;
constexpr int kBarLeft = 2, kBarTop = 2, kBarWidth = 100, kBarHeight = 16;

}  // namespace

bool OverlayFits(int frameWidth, int frameHeight) { return frameWidth > kOverlayWidth && frameHeight > kOverlayHeight; }

ProgressOverlay::ProgressOverlay() : pixels_(size_t(kOverlayWidth) * kOverlayHeight, kWhite)
{
    for (int x = 1; x <= kOverlayWidth - 2; ++x) pixels_[size_t(kOverlayWidth + x)] = pixels_[size_t((kOverlayHeight - 2) * kOverlayWidth + x)] = kFrameColour;
    for (int y = 1; y <= kOverlayHeight - 2; ++y)
        pixels_[size_t(y * kOverlayWidth + 1)] = pixels_[size_t(y * kOverlayWidth + kOverlayWidth - 2)] = kFrameColour;
}

bool ProgressOverlay::Show(int32_t percent)
{
    if (percent > 100 || percent < 0) hidden_ = true;
    if (hidden_) return false;
    for (int y = kBarTop; y < kBarTop + kBarHeight; ++y)
        for (int x = 0; x < kBarWidth; ++x)
            pixels_[size_t(y * kOverlayWidth + kBarLeft + x)] = percent >= 100 ? kFullBarColour : x < percent ? kBarColour : kWhite;
    return true;
}

void SwapOverlay(uint16_t* frame, int frameWidth, std::vector<uint16_t>& saved, const uint16_t* overlay)
{
    saved.resize(size_t(kOverlayWidth) * kOverlayHeight);
    for (int y = 0; y < kOverlayHeight; ++y) {
        uint16_t* row = frame + size_t(y) * size_t(frameWidth);
        std::copy_n(row, kOverlayWidth, saved.data() + size_t(y) * kOverlayWidth);
        std::copy_n(overlay + size_t(y) * kOverlayWidth, kOverlayWidth, row);
    }
}

void RestoreOverlay(uint16_t* frame, int frameWidth, const std::vector<uint16_t>& saved)
{
    for (int y = 0; y < kOverlayHeight; ++y)
        std::copy_n(saved.data() + size_t(y) * kOverlayWidth, kOverlayWidth, frame + size_t(y) * size_t(frameWidth));
}

#include "imaging/codec_state.h"

#include "imaging/dib_image.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint32_t> g_loadFlags{0};
std::atomic<bool> g_abort{false};
std::atomic<int> g_screenWidth{240};
std::atomic<int> g_screenHeight{320};
std::atomic<int64_t> g_maxPixels{kMaxImagePixels};

}  // namespace

uint32_t CurrentLoadFlags() { return g_loadFlags.load(); }
void SetCurrentLoadFlags(uint32_t flags) { g_loadFlags.store(flags); }

void ClearAbort() { g_abort.store(false); }
void RequestAbort() { g_abort.store(true); }
bool LoadAborted() { return g_abort.load(std::memory_order_relaxed); }

ScreenSize CodecScreenSize() { return {g_screenWidth.load(), g_screenHeight.load()}; }

void SetCodecScreenSize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    g_screenWidth.store(width);
    g_screenHeight.store(height);
}

int64_t MaxImagePixels() { return g_maxPixels.load(std::memory_order_relaxed); }

void SetMaxImagePixels(int64_t pixels)
{
    if (pixels > 0) g_maxPixels.store(std::min(pixels, kMaxImagePixels));
}

std::recursive_mutex& CodecLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// State the codec library shares across one load: the load flags of the running load, the abort
// flag (set from any thread, polled by readers once per row), the screen size the reduced-size
// loads aim at, and the lock that keeps two loads from overlapping.
#pragma once

#include <cstdint>
#include <mutex>

uint32_t CurrentLoadFlags();
void SetCurrentLoadFlags(uint32_t flags);

void ClearAbort();
void RequestAbort();  // safe from any thread
bool LoadAborted();

// The logical screen the reduced-size loads fit into (240 × 320 unless set).
struct ScreenSize {
    int width;
    int height;
};
ScreenSize CodecScreenSize();
void SetCodecScreenSize(int width, int height);

// The most pixels an image may have (kMaxImagePixels unless lowered, for example where memory
// is short or while fuzzing, where every huge allocation costs seconds).
int64_t MaxImagePixels();
void SetMaxImagePixels(int64_t pixels);

// Held around every load, frame load and dither: the flags, the abort flag and the dither
// buffers are process-wide, so two of them must never run at once.
std::recursive_mutex& CodecLock();

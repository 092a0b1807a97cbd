// What the Adjust Colors dialog edits, and the rules that tie it to the image's window/level
// record: where it starts, the track bars' spans, Auto and Original, and the tables that turn
// the unwindowed preview into the windowed one.
#pragma once

#include "adjust/window_level_state.h"
#include "platform/win_types.h"

#include <array>
#include <cstdint>

struct WindowLevelChoice {
    int32_t centre = 128;  // L, in track bar units (the signed offset included)
    int32_t width = 256;   // W
    int32_t palette = 0;   // 0 … 7
    bool negative = false;
};

// The track bars' ranges: L from lowest to highest, W from 0 to their difference. The signed
// offset moves signed data into the positive range of the track bars.
struct WindowLevelSpans {
    int64_t offset = 0;
    int64_t lowest = 0;
    int64_t highest = 255;
    int64_t Span() const { return highest - lowest; }
};

WindowLevelSpans SpansOf(const WindowLevelState& state);

// Palette clamped to the eight, the record's window, or its defaults when it has none.
WindowLevelChoice InitialChoice(const WindowLevelState& state);
// The window over the whole data range.
WindowLevelChoice AutoChoice(const WindowLevelState& state, const WindowLevelChoice& current);
// The default window, the first palette, no negative.
WindowLevelChoice OriginalChoice(const WindowLevelState& state);
// Centre and width kept within the track bars' spans (as a record from an album may not be).
WindowLevelChoice ClampedChoice(const WindowLevelChoice& choice, const WindowLevelSpans& spans);

// The record's thresholds and scale for the dialog's choice, ready for WindowMapValue; a zero
// width leaves values unmapped.
WindowLevelState ThresholdsOf(const WindowLevelState& state, const WindowLevelChoice& choice);

// The preview's level of each unwindowed byte: through the value table (which spreads the
// bytes back over the data range when the record's range is not the default), the window and
// the negative.
std::array<BYTE, 256> PreviewLevels(const WindowLevelState& state, const WindowLevelChoice& choice);

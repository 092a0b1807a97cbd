#include "adjust/dialogs/window_level_choice.h"

#include "adjust/false_colour_palette.h"
#include "adjust/window_level.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t Clamp32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The level each byte of the unwindowed picture stands for in data units: the bytes themselves
// for a record with the default range, the data range spread over 256 steps otherwise.
int64_t DataValueOf(const WindowLevelState& state, int byte)
{
    if (state.sliderLow == 0 && state.sliderHigh == 255) return byte;
    return int64_t(double(byte) * (double(state.dataMax) - state.dataMin) / 256.0 + state.dataMin);
}

}  // namespace

WindowLevelSpans SpansOf(const WindowLevelState& state)
{
    WindowLevelSpans spans;
    const int bits = std::clamp<int>(state.bitsStored, 1, 32);
    spans.offset = state.signedSamples ? int64_t(1) << (bits - 1) : 0;
    // Truncated, as the thresholds take it; a record whose intercept is not a number has none.
    const float intercept = std::isnan(state.rescaleIntercept) ? 0.0f : state.rescaleIntercept;
    spans.intercept = int64_t(std::clamp(intercept, -2e9f, 2e9f));
    const int64_t minimum = state.dataMin, maximum = std::max<int64_t>(state.dataMax, minimum);
    const int64_t half = (maximum - minimum) / 2;
    spans.lowest = std::max<int64_t>(state.sliderLow, minimum + spans.intercept - half) + spans.offset;
    spans.highest = std::min<int64_t>(state.sliderHigh, maximum + spans.intercept + half) + spans.offset;
    if (spans.highest < spans.lowest) spans.highest = spans.lowest;
    return spans;
}

WindowLevelChoice InitialChoice(const WindowLevelState& state)
{
    WindowLevelChoice choice;
    choice.palette = std::clamp<int32_t>(state.paletteIndex, 0, kFalseColourPaletteCount - 1);
    choice.negative = state.negative != 0;
    const WindowLevelSpans spans = SpansOf(state);
    choice.centre = Clamp32((state.width != 0 ? state.centre : state.defaultCentre) + spans.offset);
    choice.width = state.width != 0 ? state.width : state.defaultWidth;
    return ClampedChoice(choice, spans);
}

WindowLevelChoice AutoChoice(const WindowLevelState& state, const WindowLevelChoice& current)
{
    WindowLevelChoice choice = current;
    choice.width = Clamp32(int64_t(state.dataMax) - state.dataMin);
    // In track bar units, like every centre the dialog holds.
    choice.centre = Clamp32(SpansOf(state).FromStored(int64_t(state.dataMin) + choice.width / 2));
    return choice;
}

WindowLevelChoice OriginalChoice(const WindowLevelState& state)
{
    WindowLevelChoice choice;
    choice.centre = Clamp32(state.defaultCentre + SpansOf(state).offset);
    choice.width = state.defaultWidth;
    return choice;
}

WindowLevelChoice RecordChoice(const WindowLevelState& state, const WindowLevelChoice& choice)
{
    WindowLevelChoice record = choice;
    record.centre = Clamp32(choice.centre - SpansOf(state).offset);
    return record;
}

WindowLevelChoice ClampedChoice(const WindowLevelChoice& choice, const WindowLevelSpans& spans)
{
    WindowLevelChoice clamped = choice;
    clamped.centre = Clamp32(std::clamp<int64_t>(choice.centre, spans.lowest, spans.highest));
    clamped.width = Clamp32(std::clamp<int64_t>(choice.width, 0, spans.Span()));
    clamped.palette = std::clamp<int32_t>(choice.palette, 0, kFalseColourPaletteCount - 1);
    return clamped;
}

WindowLevelState ThresholdsOf(const WindowLevelState& state, const WindowLevelChoice& choice)
{
    WindowLevelState windowed = state;
    const int64_t centre = SpansOf(state).ToStored(choice.centre);
    windowed.lowThreshold = Clamp32(centre - choice.width / 2);
    windowed.highThreshold = Clamp32(centre + choice.width / 2);
    windowed.windowScale = choice.width > 0 ? 256.0f / float(choice.width) : 0.0f;
    return windowed;
}

std::array<BYTE, 256> PreviewLevels(const WindowLevelState& state, const WindowLevelChoice& choice)
{
    const WindowLevelState windowed = ThresholdsOf(state, choice);
    std::array<BYTE, 256> levels{};
    for (int v = 0; v < 256; ++v) {
        const int64_t value = DataValueOf(state, v);
        BYTE level = WindowMapValue(windowed, Clamp32(value));
        if (choice.negative) level = BYTE(255 - level);
        levels[size_t(v)] = level;
    }
    return levels;
}

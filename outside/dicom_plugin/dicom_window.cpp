/*
 * Turns grey DICOM samples into display levels. GreyLayoutValid vets a layout, ReadGreySample
 * extracts one stored value, FillDataFields seeds a WindowLevelState from the file's window and
 * rescale, and BuildDisplayTable uses that state to map every stored value in the data range to a
 * byte.
 */
#include "outside/dicom_plugin/dicom_window.h"

#include "adjust/window_level.h"

#include <cmath>
#include <limits>

namespace {

int32_t ClampToInt(double value)
{
    // NaN fails the self-comparison and becomes 0; values at or past the int32 limits saturate,
    // and the rest round half away from zero.
    if (!(value == value)) return 0;
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(std::lround(value));
}

}  // namespace

bool GreyLayoutValid(const GreySampleLayout& layout)
{
    if (layout.bitsAllocated != 8 && layout.bitsAllocated != 16) return false;
    if (layout.bitsStored < 1 || layout.bitsStored > layout.bitsAllocated) return false;
    return layout.highBit >= layout.bitsStored - 1 && layout.highBit < layout.bitsAllocated;
}

int32_t ReadGreySample(const uint8_t* frame, size_t index, const GreySampleLayout& layout)
{
    uint32_t raw = layout.bitsAllocated == 8 ? frame[index] : uint32_t(frame[2 * index]) | uint32_t(frame[2 * index + 1]) << 8;
    // Example: 12 bits stored with high bit 11 in 16 allocated shifts by 0 and masks with 0xFFF;
    // when signed, raw 0xFFF becomes 4095 - 4095 - 1 = -1.
    raw >>= layout.highBit + 1 - layout.bitsStored;
    const uint32_t mask = (uint32_t(1) << layout.bitsStored) - 1;
    raw &= mask;
    if (layout.isSigned && (raw >> (layout.bitsStored - 1))) return int32_t(raw) - int32_t(mask) - 1;
    return int32_t(raw);
}

void FillDataFields(WindowLevelState& state, const GreySampleLayout& layout, int32_t minimum, int32_t maximum,
                    const FileWindow& file)
{
    state.bitsAllocated = int16_t(layout.bitsAllocated);
    state.bitsStored = int16_t(layout.bitsStored);
    state.highBit = int16_t(layout.highBit);
    state.signedSamples = layout.isSigned ? 1 : 0;
    state.samplesPerPixel = 1;
    state.dataMin = minimum;
    state.dataMax = maximum;

    // Window units: output units with an intercept, or stored values when there is a slope.
    const bool plainSlope = std::fabs(file.slope - 1.0) < 1e-6 || file.slope == 0.0;
    const double intercept = plainSlope ? file.intercept : 0.0;
    state.rescaleIntercept = float(intercept);
    state.rescaleSlope = 1.0f;
    if (file.present) {
        const double scale = plainSlope ? 1.0 : file.slope;
        const double offset = plainSlope ? 0.0 : file.intercept;
        // Example: slope 2, intercept -1024, centre 40 and width 400 give a default centre of (40
        // + 1024) / 2 = 532 and a width of 200, both in stored values.
        state.defaultCentre = ClampToInt((file.centre - offset) / scale);
        state.defaultWidth = std::max(1, ClampToInt(std::fabs(file.width / scale)));
    } else {
        // Example: a stored range of 0 … 4095 with intercept -1024 gives a centre of 2047.5 -
        // 1024, rounded to 1024, and a width of 4095.
        state.defaultCentre = ClampToInt((double(minimum) + double(maximum)) / 2.0 + intercept);
        state.defaultWidth = std::max(1, ClampToInt(double(maximum) - double(minimum)));
    }
    const int64_t lowest = layout.isSigned ? -(int64_t(1) << (layout.bitsStored - 1)) : 0;
    const int64_t highest = layout.isSigned ? (int64_t(1) << (layout.bitsStored - 1)) - 1 : (int64_t(1) << layout.bitsStored) - 1;
    state.sliderLow = ClampToInt(double(lowest) + intercept);
    state.sliderHigh = ClampToInt(double(highest) + intercept);
}

std::vector<uint8_t> BuildDisplayTable(const WindowLevelState& state, int32_t minimum, int32_t maximum, bool inverted)
{
    WindowLevelState window = state;
    // A record whose window was never set falls back to the defaults on a copy, leaving the
    // caller's state untouched.
    if (!window.raw && window.width == 0) {
        window.centre = window.defaultCentre;
        window.width = window.defaultWidth;
        window.invertedGrey = 0;
    }
    ComputeThresholds(window);
    const bool negative = !state.raw && state.negative;
    // Entry i holds the level of stored value minimum + i, so a 0 … 4095 range needs 4096 entries.
    std::vector<uint8_t> table(size_t(int64_t(maximum) - minimum + 1));
    for (size_t i = 0; i < table.size(); ++i) {
        uint8_t level = WindowMapValue(window, int32_t(minimum + int64_t(i)));
        if (inverted != negative) level = uint8_t(255 - level);
        table[i] = level;
    }
    return table;
}

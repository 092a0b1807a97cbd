#include "adjust/window_level_state.h"

#include <cstring>
#include <type_traits>

namespace {

// One pass over the record's fields in layout order, shared by writing and reading, so the two
// directions cannot drift apart.
template <typename Visit>
void VisitFields(WindowLevelState& s, Visit&& visit)
{
    visit(0, s.bitsAllocated);
    visit(2, s.bitsStored);
    visit(4, s.highBit);
    visit(6, s.signedSamples);
    visit(8, s.reserved8);
    visit(14, s.samplesPerPixel);
    visit(16, s.reserved16);
    visit(20, s.negative);
    visit(21, s.applied);
    visit(22, s.raw);
    visit(23, s.reserved23);
    visit(24, s.valueTable);
    visit(280, s.rescaleIntercept);
    visit(284, s.rescaleSlope);
    visit(288, s.windowScale);
    visit(292, s.dataMin);
    visit(296, s.dataMax);
    visit(300, s.centre);
    visit(304, s.width);
    visit(308, s.defaultCentre);
    visit(312, s.defaultWidth);
    visit(316, s.invertedGrey);
    visit(320, s.reserved320);
    visit(324, s.sliderLow);
    visit(328, s.sliderHigh);
    visit(332, s.lowThreshold);
    visit(336, s.highThreshold);
    visit(340, s.reserved340);
    visit(344, s.reserved344);
    visit(348, s.paletteIndex);
}

template <typename T>
uint32_t ToBits(T value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

template <typename T>
T FromBits(uint32_t bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

void SerializeWindowLevelState(const WindowLevelState& state, uint8_t out[kWindowLevelStateSize])
{
    WindowLevelState copy = state;
    VisitFields(copy, [out](size_t offset, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_array_v<T>) {
            std::memcpy(out + offset, field, sizeof field);
        } else {
            const uint32_t bits = ToBits(field);
            for (size_t i = 0; i < sizeof(T); ++i) out[offset + i] = uint8_t(bits >> (8 * i));
        }
    });
}

bool ParseWindowLevelState(const uint8_t* bytes, size_t size, WindowLevelState& state)
{
    if (!bytes || size < kWindowLevelStateSize) return false;
    VisitFields(state, [bytes](size_t offset, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_array_v<T>) {
            std::memcpy(field, bytes + offset, sizeof field);
        } else {
            uint32_t bits = 0;
            for (size_t i = 0; i < sizeof(T); ++i) bits |= uint32_t(bytes[offset + i]) << (8 * i);
            if constexpr (sizeof(T) == 4) field = FromBits<T>(bits);
            else field = T(bits);
        }
    });
    return true;
}

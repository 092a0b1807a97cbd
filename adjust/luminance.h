// The grey level of a colour: 0.299 red + 0.587 green + 0.114 blue, truncated. Computed in
// whole numbers, so that a grey colour keeps its own level (in floating point 0.299 + 0.587 +
// 0.114 falls just short of 1 and a quarter of the greys would lose one level).
#pragma once

#include <cstdint>

constexpr uint8_t Luminance(int red, int green, int blue)
{
    return uint8_t((299 * red + 587 * green + 114 * blue) / 1000);
}

// The 512-tap synthesis window of the polyphase filter bank, kept as its first 257 entries in
// units of 2^-16 (the window is exactly representable there).
#pragma once

#include <cstdint>

extern const int32_t kSynthesisWindowHalf[257];

// Entries above 256 mirror the first half: negated, except at multiples of 64 where the sign
// pattern of the window keeps the value.
inline double SynthesisWindowValue(int index)
{
    if (index <= 256)
        return kSynthesisWindowHalf[index] / 65536.0;
    const int mirror = 512 - index;
    const double value = kSynthesisWindowHalf[mirror] / 65536.0;
    return mirror % 64 == 0 ? value : -value;
}

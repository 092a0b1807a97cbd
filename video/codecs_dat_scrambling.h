// How the MPEG engine is kept in codecs.dat: from a first offset on, each byte is mixed with
// the stored byte before it, and from a second, larger offset on also with the stored byte that
// far before it; the bytes before the first offset stay as they are. The build scrambles, the
// program unscrambles; both sides share these two offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kScrambleStart = 64;
constexpr size_t kScrambleReach = 4096;

// Works from the last byte down, so every byte is undone with the stored bytes before it.
inline void UnscrambleCodecsDat(std::vector<uint8_t>& bytes)
{
    for (size_t i = bytes.size(); i-- > kScrambleStart;) {
        uint8_t mask = uint8_t(bytes[i - 1] + 1);
        if (i >= kScrambleReach) mask ^= bytes[i - kScrambleReach];
        bytes[i] ^= mask;
    }
}

// The inverse: upwards, so the bytes before each one are already stored as they will be read.
inline void ScrambleCodecsDat(std::vector<uint8_t>& bytes)
{
    for (size_t i = kScrambleStart; i < bytes.size(); ++i) {
        uint8_t mask = uint8_t(bytes[i - 1] + 1);
        if (i >= kScrambleReach) mask ^= bytes[i - kScrambleReach];
        bytes[i] ^= mask;
    }
}

// The optional CRC-16 of MPEG audio frames (polynomial 0x8005, start value 0xFFFF) over the
// last two header bytes and the first protectedBits bits after the check word.
#pragma once

#include <cstdint>

// frame starts at the header; the check word is bytes 4..5.
bool MpegFrameCrcMatches(const uint8_t* frame, int protectedBits);

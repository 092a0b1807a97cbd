#include "audio/mpeg/mpeg_crc.h"

namespace {

uint16_t CrcBits(uint16_t crc, const uint8_t* data, int bits)
{
    for (int i = 0; i < bits; ++i) {
        const int bit = data[i >> 3] >> (7 - (i & 7)) & 1;
        const bool top = (crc >> 15) != 0;
        crc = uint16_t(crc << 1);
        if (top != (bit != 0))
            crc ^= 0x8005;
    }
    return crc;
}

}  // namespace

bool MpegFrameCrcMatches(const uint8_t* frame, int protectedBits)
{
    uint16_t crc = CrcBits(0xFFFF, frame + 2, 16);
    crc = CrcBits(crc, frame + 6, protectedBits);
    return crc == (uint16_t(frame[4]) << 8 | frame[5]);
}

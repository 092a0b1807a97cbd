#include "video/pixel_formats.h"

#include <cstring>
#include <new>
#include <memory>

void ReverseRows(uint8_t* buffer, size_t row_bytes, int rows)
{
    std::unique_ptr<uint8_t[]> temp(new (std::nothrow) uint8_t[row_bytes]);
    if (!temp)
        return;
    for (int k = 0; k < rows / 2; ++k) {
        uint8_t* top = buffer + size_t(k) * row_bytes;
        uint8_t* bottom = buffer + size_t(rows - 1 - k) * row_bytes;
        std::memcpy(temp.get(), top, row_bytes);
        std::memcpy(top, bottom, row_bytes);
        std::memcpy(bottom, temp.get(), row_bytes);
    }
}

void Expand565ToBgrInPlace(uint8_t* buffer, size_t pixels)
{
    for (size_t i = pixels; i-- > 0;) {
        uint16_t word;
        std::memcpy(&word, buffer + 2 * i, 2);
        Rgb565ToBgr(word, buffer + 3 * i);
    }
}

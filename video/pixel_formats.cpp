#include "video/pixel_formats.h"

#include <cstring>
#include <new>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void Bgr24RowTo565Plain(const uint8_t* bgr, uint16_t* out, int count)
{
    for (int x = 0; x < count; ++x, bgr += 3)
        out[x] = Rgb565(bgr[2], bgr[1], bgr[0]);
}

#if defined(__x86_64__)
// Eight pixels (24 bytes) at a time: byte shuffles spread each channel into 16-bit lanes.
__attribute__((target("ssse3"))) void Bgr24RowTo565Ssse3(const uint8_t* bgr, uint16_t* out, int count)
{
    // Pixels 0-4 come from the first 16 bytes, pixels 5-7 from the 16 bytes starting at 8.
    const __m128i blue_lo = _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, 12, -1, -1, -1, -1, -1, -1, -1);
    const __m128i blue_hi = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, -1, 10, -1, 13, -1);
    const __m128i green_lo = _mm_setr_epi8(1, -1, 4, -1, 7, -1, 10, -1, 13, -1, -1, -1, -1, -1, -1, -1);
    const __m128i green_hi = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, -1, 11, -1, 14, -1);
    const __m128i red_lo = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
    const __m128i red_hi = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1);
    int x = 0;
    for (; x + 8 <= count; x += 8, bgr += 24) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 8));
        const __m128i b = _mm_or_si128(_mm_shuffle_epi8(lo, blue_lo), _mm_shuffle_epi8(hi, blue_hi));
        const __m128i g = _mm_or_si128(_mm_shuffle_epi8(lo, green_lo), _mm_shuffle_epi8(hi, green_hi));
        const __m128i r = _mm_or_si128(_mm_shuffle_epi8(lo, red_lo), _mm_shuffle_epi8(hi, red_hi));
        const __m128i word =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8),
                                      _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3)),
                         _mm_srli_epi16(b, 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), word);
    }
    Bgr24RowTo565Plain(bgr, out + x, count - x);
}
#endif

}  // namespace

void Bgr24RowTo565(const uint8_t* bgr, uint16_t* out, int count)
{
#if defined(__x86_64__)
    static const bool has_ssse3 = __builtin_cpu_supports("ssse3");
    if (has_ssse3) {
        Bgr24RowTo565Ssse3(bgr, out, count);
        return;
    }
#endif
    Bgr24RowTo565Plain(bgr, out, count);
}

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

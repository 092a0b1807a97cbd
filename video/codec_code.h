// Four-character codec codes, compared as the 32-bit value of their bytes, first character lowest.
#pragma once

#include <cstdint>

constexpr uint32_t CodecCode(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

// Containers disagree on letter case ("mp4v", "cvid"), so codes are upper-cased a-z only.
inline uint32_t UpperCaseCode(const uint8_t bytes[4])
{
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t c = bytes[i];
        if (c >= 'a' && c <= 'z')
            c = uint8_t(c - 'a' + 'A');
        code |= uint32_t(c) << (8 * i);
    }
    return code;
}

constexpr uint32_t CODE_UNCOMPRESSED = 0;
constexpr uint32_t CODE_RAW = CodecCode("RAW ");
constexpr uint32_t CODE_APPLE_ANIMATION = CodecCode("RLE ");
constexpr uint32_t CODE_APPLE_VIDEO = CodecCode("RPZA");
constexpr uint32_t CODE_CINEPAK = CodecCode("CVID");
constexpr uint32_t CODE_MS_VIDEO1 = CodecCode("CRAM");
constexpr uint32_t CODE_JPEG = CodecCode("JPEG");
constexpr uint32_t CODE_MJPG = CodecCode("MJPG");
constexpr uint32_t CODE_SVQ1 = CodecCode("SVQ1");
constexpr uint32_t CODE_H263 = CodecCode("H263");
constexpr uint32_t CODE_MP4V = CodecCode("MP4V");

// The names today's encoders give the same codecs: MPEG-4 Part 2 and Microsoft Video 1 go by
// several codes in ordinary AVI files. `code` is upper-cased already.
inline uint32_t CanonicalCode(uint32_t code)
{
    switch (code) {
    case CodecCode("XVID"):
    case CodecCode("DIVX"):
    case CodecCode("DX50"):
    case CodecCode("FMP4"): return CODE_MP4V;
    case CodecCode("MSVC"):
    case CodecCode("WHAM"): return CODE_MS_VIDEO1;
    default: return code;
    }
}

// The three entry points of the `codecs` library, as its callers bind them by name.
// Codes are four ASCII characters packed lowest byte first ("MP4V" = 0x5634504D).
#pragma once

#include <cstdint>

// Result codes of init.
constexpr int32_t CODECS_OK = 0;
constexpr int32_t CODECS_INIT_NO_CONTEXT = -1;
constexpr int32_t CODECS_INIT_UNKNOWN_CODEC = -2;
constexpr int32_t CODECS_INIT_OPEN_FAILED = -3;

// Result codes of decode.
constexpr int32_t CODECS_DECODE_NOT_OPEN = -1;
constexpr int32_t CODECS_DECODE_REJECTED = -2;
constexpr int32_t CODECS_DECODE_TO_420_FAILED = -3;
constexpr int32_t CODECS_DECODE_FROM_420_FAILED = -4;
constexpr int32_t CODECS_DECODE_DIRECT_FAILED = -5;

constexpr int32_t CODECS_SVQ1 = 0x31515653;
constexpr int32_t CODECS_H263 = 0x33363248;
constexpr int32_t CODECS_MP4V = 0x5634504D;

using CodecsInitFn = int32_t (*)(int32_t fourcc, int32_t width, int32_t height);
// flag non-zero: 24-bit blue-green-red, else 16-bit RGB 5-6-5; rows top first in both.
using CodecsDecodeFn = int32_t (*)(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_w,
                                   int32_t out_h, int32_t flag);
using CodecsFinishFn = int32_t (*)();

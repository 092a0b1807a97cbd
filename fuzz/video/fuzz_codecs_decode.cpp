// Fuzz target: `decode` of the codecs library. The first byte picks the codec, the next two
// the output size (up to 64 x 64, so the area rule meets both narrower and wider streams) and
// the layout; the rest is one frame, fed twice.
#include "codecs/codecs_api.h"

#include <cstddef>
#include <vector>

extern "C" int32_t init(int32_t fourcc, int32_t width, int32_t height);
extern "C" int32_t decode(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_w, int32_t out_h,
                          int32_t flag);
extern "C" int32_t finish();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const int32_t kCodes[3] = {CODECS_MP4V, CODECS_H263, CODECS_SVQ1};
    const int32_t code = kCodes[data[0] % 3];
    const int out_w = 1 + (data[1] & 63);
    const int out_h = 1 + (data[2] & 63);
    const bool bgr24 = data[1] & 0x80;
    if (init(code, out_w, out_h) != CODECS_OK)
        return 0;
    std::vector<uint8_t> out(size_t(out_w) * out_h * (bgr24 ? 3 : 2));
    for (int i = 0; i < 2; ++i)
        decode(data + 3, int32_t(size - 3), out.data(), out_w, out_h, bgr24);
    finish();
    return 0;
}

// Fuzz target: `decode` of the codecs library. The first byte picks the codec, the next two
// the output size (up to 64 x 64, so the area rule meets both narrower and wider streams) and
// the layout; the rest is one frame, fed twice.
#include "codecs/codecs_api.h"
#include "codecs/pixel_budget.h"

#include <cstddef>
#include <vector>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

extern "C" int32_t init(int32_t fourcc, int32_t width, int32_t height);
extern "C" int32_t decode(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_w, int32_t out_h,
                          int32_t flag);
extern "C" int32_t finish();

namespace {

// A picture of up to 131,072 pixels (CIF, 352 x 288, fits) reaches every path a larger one does
// into the 64 x 64 output. A larger budget costs more than it finds: under the address checker
// every block above 128 KB is mapped and cleared afresh, and at a megapixel the inputs declaring
// big pictures brought the rate down to 500-2,800 executions a second, against about 6,000 here.
constexpr int64_t kPixelBudget = int64_t(1) << 17;
// The H.263 and MPEG-4 decoders size their tables by the first frame's header before they check
// it against the pixel budget, so libavcodec's blocks get a ceiling too: a larger one is refused
// as memory running out, which the decoders report as a damaged frame.
constexpr size_t kBlockBudget = size_t(4) * kPixelBudget;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Damaged frames make libavcodec write a line each; writing them cost more than decoding.
    av_log_set_level(AV_LOG_QUIET);
    SetCodecsPixelBudget(kPixelBudget);
    av_max_alloc(kBlockBudget);
    return 0;
}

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

// Fuzzes the LZW decoder on its own: byte 0 is the minimum code size, byte 1 the size of the
// pieces the output is asked for in, the rest the joined code stream.
#include "imaging/lzw_decoder.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t piece = size_t(data[1]) + 1;
    auto decoder = std::make_unique<LzwDecoder>();
    decoder->Start(data[0], data + 2, size - 2);
    // A buffer of exactly `piece` bytes, so a write past the piece shows up as an overflow.
    std::unique_ptr<uint8_t[]> out(new uint8_t[piece]);
    for (size_t total = 0; total < (size_t(1) << 20);) {
        const size_t n = decoder->Decode(out.get(), piece);
        total += n;
        if (n < piece)
            break;
    }
    return 0;
}

#include "fuzz/imaging/reader_fuzz_support.h"

#include "imaging/builtin_codec.h"
#include "imaging/codec_registry.h"
#include "imaging/codec_state.h"
#include "imaging/image_file.h"
#include "imaging/wide_text.h"

void FuzzBuiltinLoad(const char16_t* fileName, const uint8_t* data, size_t size)
{
    if (size < 1) return;
    // Headers may claim anything up to the pixel cap; allocating and dithering hundreds of
    // megabytes per input would leave the fuzzer a few runs a second. The checks are the same
    // at any limit.
    static const bool limited = (SetMaxImagePixels(int64_t(1) << 20), true);
    (void)limited;
    static const uint32_t kFlags[] = {0, LOADF_REDUCE, LOADF_FIT_SCREEN, LOADF_FIT_DOUBLE};
    const uint32_t flags = kFlags[data[0] & 3];
    MemoryImageFile file({data + 1, size - 1});
    DibImage image;
    CopyWide(image.path, MAX_PATH, fileName);
    if (BuiltinCodecEntry()->RLoadImage(&file, &image, kHostKey, flags) == 0) {
        // Touch the first and last byte so that a wrong size shows up under the address checker.
        volatile uint8_t edge = image.bits[0];
        edge = image.bits[size_t(ImageStride(image)) * size_t(ImageHeight(image)) - 1];
        (void)edge;
        // The dither is fuzzed on the small pictures only; it costs seconds on large ones.
        if (int64_t(ImageWidth(image)) * ImageHeight(image) <= (int64_t(1) << 16)) {
            CodecRegistry registry;
            LoadedImage loaded;
            loaded.image = image;
            Dither12(registry, loaded);
        }
    }
    ReleaseImage(image);
}

// Runs one image plug-in's reader over fuzz input the way its load export does. The first byte
// picks the load flags and what the window/level record asks for (none, a window with a
// false-colour palette and the negative, or raw data), so those paths are fuzzed too.
#include "adjust/window_level_state.h"
#include "imaging/codec_state.h"
#include "imaging/image_file.h"
#include "imaging/reader_load.h"
#include "outside/image_plugin_kit/image_plugin_definition.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // Headers may claim anything up to the pixel cap; allocating hundreds of megabytes per
    // input would leave the fuzzer a few runs a second. The checks are the same at any limit.
    // Even a quarter megapixel, blended over white and put through the window row by row, took
    // most of each run once the corpus held such pictures. A 64 K-pixel cap and a 12 x 16
    // screen (as for the built-in readers) reach the same paths, fitting included.
    static const bool limited = (SetMaxImagePixels(int64_t(1) << 16), SetCodecScreenSize(12, 16), true);
    (void)limited;
    static const uint32_t kFlags[] = {0, LOADF_REDUCE, LOADF_FIT_SCREEN, LOADF_FIT_DOUBLE};
    const uint32_t flags = kFlags[data[0] & 3];
    WindowLevelState state;
    const int request = (data[0] >> 2) % 3;
    if (request == 1) {
        state.centre = 40;
        state.width = 400;
        state.paletteIndex = 4;
        state.negative = 1;
    }
    state.raw = request == 2;

    MemoryImageFile file({data + 1, size - 1});
    DibImage image;
    image.windowLevel = request ? &state : nullptr;
    std::unique_ptr<ImageReader> reader(CreatePluginReader());
    if (LoadThroughReader(*reader, file, image, flags) == 0) {
        // Touch the first and last byte so that a wrong size shows up under the address checker.
        volatile uint8_t edge = image.bits[0];
        edge = image.bits[size_t(ImageStride(image)) * size_t(ImageHeight(image)) - 1];
        (void)edge;
    }
    ReleaseImage(image);
    return 0;
}

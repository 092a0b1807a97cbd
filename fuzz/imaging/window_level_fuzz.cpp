// The window/level record as a plug-in or an album may hand it over, applied to pixel data and
// to an image's palette.
#include "adjust/window_level.h"
#include "imaging/dib_image.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WindowLevelState state;
    if (!ParseWindowLevelState(data, size, state)) return 0;
    const uint8_t* rest = data + kWindowLevelStateSize;
    const size_t restSize = size - kWindowLevelStateSize;
    const int depths[] = {1, 4, 8, 24};
    const int bpp = restSize ? depths[rest[0] & 3] : 8;

    std::vector<uint8_t> pixels(rest, rest + restSize);
    WindowLevelState applied = state;
    ApplyWindowLevel(applied, pixels.data(), pixels.size(), bpp);
    for (int v = -300; v < 300; ++v) WindowMapValue(applied, v);

    // Creating an image carrying the state converts its palette for false colour.
    std::vector<RGBQUAD> palette(std::min<size_t>(restSize / 4, 256));
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = RGBQUAD{rest[4 * i], rest[4 * i + 1], rest[4 * i + 2], 0};
    DibImage image;
    image.windowLevel = &state;
    if (CreateDib(image, bpp, 3, 2, palette.empty() ? nullptr : palette.data(), int(palette.size()))) {
        ApplyWindowLevel(state, image.bits, image.header->bmiHeader.biSizeImage, bpp);
        ReleaseImage(image);
    }
    return 0;
}

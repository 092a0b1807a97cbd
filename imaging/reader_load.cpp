#include "imaging/reader_load.h"

#include "adjust/window_level.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"

#include <algorithm>

void ApplyWindowLevelOnce(DibImage& image)
{
    WindowLevelState* state = image.windowLevel;
    if (!state || state->applied || state->raw || !image.bits) return;
    ApplyWindowLevel(*state, image.bits, image.header->bmiHeader.biSizeImage, ImageBitsPerPixel(image));
    state->applied = 1;
}

int32_t LoadThroughReader(ImageReader& reader, ImageFile& file, DibImage& image, uint32_t flags)
{
    SetCurrentLoadFlags(flags);
    reader.image.windowLevel = image.windowLevel;
    std::copy(std::begin(image.path), std::end(image.path), reader.image.path);

    const int32_t error = reader.Load(file, flags);
    WindowLevelState* const state = image.windowLevel;
    if (error != IMGERR_OK) {
        ResetImage(image);
        image.windowLevel = state;
    } else {
        ApplyWindowLevelOnce(reader.image);
        image = reader.image;  // ownership of header, bitmap and frame source moves over
        ResetImage(reader.image);
    }
    reader.image.windowLevel = nullptr;
    return error;
}

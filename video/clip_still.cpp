#include "video/clip_still.h"

#include "video/pixel_formats.h"

#include <cstring>

bool FrameToImage(const uint8_t* bgr, int width, int height, DibImage& image)
{
    if (!CreateDib(image, 24, width, height))
        return false;
    // The DIB's rows are padded to four bytes; the frame's are not.
    const size_t row_bytes = size_t(width) * 3;
    for (int row = 0; row < height; ++row)
        std::memcpy(ImageRow(image, row), bgr + row * row_bytes, row_bytes);
    return true;
}

void Frame565ToImage(const uint16_t* frame, DibImage& image)
{
    const int width = ImageWidth(image);
    const int height = ImageHeight(image);
    for (int y = 0; y < height; ++y) {
        BYTE* out = ImageRow(image, height - 1 - y);
        const uint16_t* in = frame + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) Rgb565ToBgr(in[x], out + 3 * x);
    }
}

int32_t RenderClipStill(ClipReader& reader, DibImage& image)
{
    std::vector<uint8_t> still;
    if (!reader.RenderStill(still))
        return still.empty() ? IMGERR_NO_MEMORY : IMGERR_CORRUPT;
    const ClipDescription& clip = reader.Description();
    return FrameToImage(still.data(), clip.width, clip.height, image) ? IMGERR_OK : IMGERR_NO_MEMORY;
}

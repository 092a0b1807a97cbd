/*
 * Turns a clip's first frame into a 24-bit DIB.
 */
#include "video/clip_still.h"

#include <cstring>

bool FrameToImage(const uint8_t* bgr, int width, int height, DibImage& image)
{
    if (!CreateDib(image, 24, width, height))
        return false;
    // The DIB's rows are padded to four bytes; the frame's are not.
    const size_t row_bytes = size_t(width) * 3;
    // Source rows are packed, so row r starts at r * 3 * width bytes.
    for (int row = 0; row < height; ++row)
        std::memcpy(ImageRow(image, row), bgr + row * row_bytes, row_bytes);
    return true;
}

int32_t RenderClipStill(ClipReader& reader, DibImage& image)
{
    std::vector<uint8_t> still;
    // A still that comes back empty is counted as out of memory; any other failure is corrupt
    // data.
    if (!reader.RenderStill(still))
        return still.empty() ? IMGERR_NO_MEMORY : IMGERR_CORRUPT;
    const ClipDescription& clip = reader.Description();
    return FrameToImage(still.data(), clip.width, clip.height, image) ? IMGERR_OK : IMGERR_NO_MEMORY;
}

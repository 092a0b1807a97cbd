#include "imaging/plugin_image_check.h"

#include "imaging/codec_registry.h"
#include "imaging/image_error.h"

#include <algorithm>

namespace {

bool HeaderConsistent(const BITMAPINFOHEADER& h)
{
    if (h.biSize != 40 || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
    if (!ImageSizeAllowed(h.biWidth, h.biHeight, h.biBitCount)) return false;  // bottom-up: height > 0
    const int64_t size = int64_t(DibStride(h.biWidth, h.biBitCount)) * h.biHeight;
    if (int64_t(h.biSizeImage) != size) return false;
    return h.biBitCount > 8 || h.biClrUsed <= (DWORD(1) << h.biBitCount);
}

// The platform's own record of the bitmap must describe the same picture over the same memory.
bool SectionMatches(const DibImage& image, const BITMAPINFOHEADER& h)
{
    const DibSection* section = DibSectionFromHandle(image.bitmap);
    if (!section) return false;
    const BITMAPINFOHEADER& s = section->header;
    return s.biWidth == h.biWidth && s.biHeight == h.biHeight && s.biBitCount == h.biBitCount &&
           section->bits.data() == image.bits && section->bits.size() >= size_t(h.biSizeImage);
}

bool HoldsAnything(const DibImage& image)
{
    return image.header || image.bitmap || image.bits || image.frameSource || image.frameLoader;
}

void FreeThroughPlugin(CodecEntry& entry, DibImage& image, WindowLevelState* windowLevel)
{
    // A frame source is never a plug-in's to make; the plug-in cannot free what it points at,
    // and neither can the host without trusting it, so it is only forgotten.
    image.frameSource = nullptr;
    entry.RDeleteImage(&image, &entry);
    ResetImage(image);
    image.windowLevel = windowLevel;
}

}  // namespace

bool PluginImageConsistent(const DibImage& image)
{
    if (!image.header || !image.bitmap || !image.bits) return false;
    const BITMAPINFOHEADER& h = image.header->bmiHeader;
    return HeaderConsistent(h) && SectionMatches(image, h) && image.frameCount >= 1 && !image.frameSource;
}

int32_t AcceptPluginResult(CodecEntry& entry, DibImage& image, int32_t error, WindowLevelState* windowLevel,
                           const WCHAR (&path)[MAX_PATH], PluginFailure onFailure)
{
    image.windowLevel = windowLevel;
    std::copy(std::begin(path), std::end(path), image.path);
    image.formatText[kFormatTextLength - 1] = 0;

    const bool consistent = PluginImageConsistent(image);
    if (error == IMGERR_OK) {
        if (consistent) return IMGERR_OK;
        FreeThroughPlugin(entry, image, windowLevel);
        return IMGERR_CORRUPT;
    }
    if (HoldsAnything(image) && (!consistent || onFailure == PluginFailure::kFreeImage))
        FreeThroughPlugin(entry, image, windowLevel);
    return error;
}

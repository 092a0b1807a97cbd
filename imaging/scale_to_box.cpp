// The scaled 24-bit copy used for thumbnails and for reducing an image after a load. The pixels
// go through the platform's stretch, so a thumbnail samples exactly what the view shows.
#include "imaging/dib_image.h"

#include "platform/gdi/gdi.h"

#include <algorithm>

namespace {

bool StretchCopy(const DibImage& source, DibImage& copy)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    const HGDIOBJ previous = SelectObject(dc, copy.bitmap);
    const int width = ImageWidth(source), height = ImageHeight(source);
    const bool copied = previous && StretchDIBits(dc, 0, 0, ImageWidth(copy), ImageHeight(copy), 0, 0, width, height,
                                                  source.bits, source.header, DIB_RGB_COLORS, SRCCOPY) != 0;
    if (previous) SelectObject(dc, previous);
    DeleteDC(dc);
    return copied;
}

}  // namespace

bool ScaleToBox(const DibImage& source, const SIZE* box, DibImage& copy)
{
    const int width = ImageWidth(source), height = ImageHeight(source);
    if (!source.bits || width <= 0 || height <= 0) return false;
    int copyWidth = width, copyHeight = height;
    if (box && (width > box->cx || height > box->cy)) {
        const float scale = std::min(float(box->cx) / float(width), float(box->cy) / float(height));
        copyWidth = int(float(width) * scale);
        copyHeight = int(float(height) * scale);
    }
    if (!CreateDib(copy, 24, copyWidth, copyHeight)) return false;
    if (StretchCopy(source, copy)) return true;
    ReleaseImage(copy);
    return false;
}

/*
 * Makes thumbnails from decoded images, by scaling them or as blank bitmaps, and owns the platform
 * bitmap together with its header and pixel pointer. Both factories build a DibImage and pass it
 * to Adopt, which moves the bitmap out and frees the rest.
 */
#include "album/thumbnail_bitmap.h"

#include "imaging/allocator_hooks.h"

#include <utility>

namespace {

constexpr int kLargestThumbnailSide = 256;

}  // namespace

ThumbnailBitmap& ThumbnailBitmap::operator=(ThumbnailBitmap&& other) noexcept
{
    // Without this guard, Reset would delete the very bitmap that is about to be taken over.
    if (this != &other) {
        Reset();
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        header_ = std::exchange(other.header_, BITMAPINFOHEADER{});
        pixels_ = std::exchange(other.pixels_, nullptr);
    }
    return *this;
}

void ThumbnailBitmap::Reset()
{
    // pixels_ belongs to the bitmap, so only the bitmap is deleted and the pointer is simply
    // cleared.
    if (bitmap_) CodecDeleteBitmap(bitmap_);
    bitmap_ = nullptr;
    header_ = BITMAPINFOHEADER{};
    pixels_ = nullptr;
}

ThumbnailBitmap ThumbnailBitmap::Adopt(DibImage& image)
{
    ThumbnailBitmap thumbnail;
    if (!image.header || !image.bitmap) return thumbnail;
    thumbnail.bitmap_ = image.bitmap;
    thumbnail.header_ = image.header->bmiHeader;
    thumbnail.pixels_ = image.bits;
    // Nulling the image's bitmap first keeps ReleaseImage from freeing it along with the rest.
    image.bitmap = nullptr;
    ReleaseImage(image);  // only the header block is left to free
    return thumbnail;
}

ThumbnailBitmap ThumbnailBitmap::Scale(const DibImage& image)
{
    const SIZE box{kThumbnailBox, kThumbnailBox};
    DibImage copy;
    if (!ScaleToBox(image, &box, copy)) return {};
    return Adopt(copy);
}

ThumbnailBitmap ThumbnailBitmap::Create(int width, int height)
{
    // Out-of-range sizes return an empty thumbnail without allocating: 0 × 10 and 257 × 1 both
    // fail.
    if (width < 1 || height < 1 || width > kLargestThumbnailSide || height > kLargestThumbnailSide) return {};
    DibImage image;
    if (!CreateDib(image, kThumbnailBitsPerPixel, width, height)) return {};
    return Adopt(image);
}

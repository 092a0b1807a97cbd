// An entry's thumbnail: a 24-bit bitmap of at most 50 × 50 pixels, kept as a platform bitmap so
// that painting it is a plain blit, with the header albums store beside its pixels.
#pragma once

#include "imaging/dib_image.h"

#include <cstddef>

constexpr int kThumbnailBox = 50;  // pixels, square
constexpr int kThumbnailBitsPerPixel = 24;

class ThumbnailBitmap {
public:
    ThumbnailBitmap() = default;
    ~ThumbnailBitmap() { Reset(); }
    ThumbnailBitmap(ThumbnailBitmap&& other) noexcept { *this = std::move(other); }
    ThumbnailBitmap& operator=(ThumbnailBitmap&& other) noexcept;
    ThumbnailBitmap(const ThumbnailBitmap&) = delete;
    ThumbnailBitmap& operator=(const ThumbnailBitmap&) = delete;

    // A reduction of `image` into the thumbnail box; empty when it cannot be made.
    static ThumbnailBitmap Scale(const DibImage& image);
    // An uninitialised 24-bit thumbnail of the given size (1 … 256 each way); empty on failure.
    static ThumbnailBitmap Create(int width, int height);

    explicit operator bool() const { return bitmap_ != nullptr; }
    HBITMAP Bitmap() const { return bitmap_; }
    const BITMAPINFOHEADER& Header() const { return header_; }
    BYTE* Pixels() const { return pixels_; }
    int Width() const { return header_.biWidth; }
    int Height() const { return header_.biHeight; }
    size_t PixelBytes() const { return header_.biSizeImage; }
    void Reset();

private:
    // Takes over the bitmap of a 24-bit image made by CreateDib, leaving the image empty.
    static ThumbnailBitmap Adopt(DibImage& image);

    HBITMAP bitmap_ = nullptr;
    BITMAPINFOHEADER header_{};
    BYTE* pixels_ = nullptr;
};

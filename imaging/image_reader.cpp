#include "imaging/image_reader.h"

#include "imaging/allocator_hooks.h"
#include "imaging/codec_state.h"

#include <algorithm>
#include <cstring>

ImageReader::~ImageReader()
{
    // Not the virtual Release: a subclass's part is already gone here.
    FreeReductionBuffers();
    ReleaseImage(image);
}

int32_t ImageReader::Load(ImageFile&, uint32_t) { return IMGERR_NO_READER; }

int32_t ImageReader::Save() { return IMGERR_NO_SAVE; }

void ImageReader::Release()
{
    FreeReductionBuffers();
    ReleaseImage(image);
}

void ImageReader::FreeReductionBuffers()
{
    CodecFree(rowBuffer);
    CodecFree(columnMap);
    CodecFree(rowMap);
    rowBuffer = nullptr;
    columnMap = nullptr;
    rowMap = nullptr;
    step = 0;
    scale = 0.0f;
}

namespace {

constexpr uint32_t kAnyReduction = LOADF_REDUCE | LOADF_FIT_SCREEN | LOADF_FIT_DOUBLE;

struct CreateRequest {
    int width;
    int height;
    int bpp;
    const RGBQUAD* palette;
    int count;
};

bool CreateAt(ImageReader& reader, const CreateRequest& r, int width, int height)
{
    return CreateDib(reader.image, r.bpp, width, height, r.palette, r.count);
}

// The nearest-neighbour maps of a reduction from width × height to the image's own size.
bool BuildReductionMaps(ImageReader& reader, int width, int height, int bpp)
{
    const int n = ImageWidth(reader.image);
    const int m = ImageHeight(reader.image);
    reader.scale = float(width) / float(n);
    reader.step = int64_t(double(reader.scale) * 1024.0);
    reader.sourceWidth = width;
    reader.sourceHeight = height;
    const size_t rowBytes = size_t(DibStride(width, bpp));
    reader.rowBuffer = static_cast<BYTE*>(CodecAllocate(rowBytes));
    reader.columnMap = static_cast<int32_t*>(CodecAllocate(sizeof(int32_t) * (size_t(n) + 1)));
    reader.rowMap = static_cast<int32_t*>(CodecAllocate(sizeof(int32_t) * (size_t(height) + 1)));
    if (!reader.rowBuffer || !reader.columnMap || !reader.rowMap) return false;
    std::memset(reader.rowBuffer, 0, rowBytes);
    for (int i = 0; i <= n; ++i)
        reader.columnMap[i] = int32_t(std::clamp<int64_t>((int64_t(i) * reader.step) >> 10, 0, width - 1));
    reader.columnMap[0] = 0;
    reader.columnMap[n - 1] = width - 1;
    for (int r = 0; r <= height; ++r)
        reader.rowMap[r] = std::clamp(int32_t(float(r) / reader.scale), 0, m - 1);
    reader.rowMap[0] = 0;
    reader.rowMap[height - 1] = m - 1;
    return true;
}

}  // namespace

bool DataCanFill(int64_t dataBytes, int64_t pictureBytes, int64_t bestRatio)
{
    if (pictureBytes <= kPictureBytesAlwaysAllowed) return true;
    if (dataBytes <= 0 || bestRatio <= 0) return false;
    // In division, so that no product can overflow: ceil(picture ÷ ratio) ≤ data.
    return (pictureBytes - 1) / bestRatio + 1 <= dataBytes;
}

bool ReaderCreateImage(ImageReader& reader, int width, int height, int bpp, const RGBQUAD* palette, int count)
{
    reader.Release();
    const CreateRequest request{width, height, bpp, palette, count};
    uint32_t flags = CurrentLoadFlags();
    if (!(flags & kAnyReduction)) {
        if (CreateAt(reader, request, width, height)) return true;
        if (flags & LOADF_NO_REDUCE) return false;
        flags |= LOADF_REDUCE;  // too large for memory: fall back to a reduced image
    }
    // Only images whose pixels are whole bytes can be sampled row by row while decoding.
    if (bpp < 8 || (flags & LOADF_NO_REDUCE)) return CreateAt(reader, request, width, height);

    bool full = false;
    bool created = false;
    if (flags & (LOADF_FIT_DOUBLE | LOADF_FIT_SCREEN)) {
        const SIZE target = ScreenBox(width, height, (flags & LOADF_FIT_DOUBLE) ? 2 : 1);
        if (target.cx >= width) full = created = CreateAt(reader, request, width, height);
        if (!created) created = CreateAt(reader, request, target.cx, target.cy);
    } else {
        for (int factor = 2; factor >= 1 && !created; --factor) {
            const SIZE target = ScreenBox(width, height, factor);
            if (target.cx >= width) full = created = CreateAt(reader, request, width, height);
            if (!created) created = CreateAt(reader, request, target.cx, target.cy);
        }
    }
    if (!created) return false;
    if (full || (ImageWidth(reader.image) == width && ImageHeight(reader.image) == height)) return true;
    if (!BuildReductionMaps(reader, width, height, bpp)) {
        reader.Release();
        return false;
    }
    return true;
}

BYTE* RowBuffer(ImageReader& reader, int row)
{
    if (!reader.Reducing()) return ImageRow(reader.image, row);
    if (row < 0 || row >= reader.sourceHeight) return nullptr;
    return reader.rowBuffer;
}

void CommitRow(ImageReader& reader, int row)
{
    if (!reader.Reducing() || row < 0 || row >= reader.sourceHeight) return;
    BYTE* destination = ImageRow(reader.image, reader.rowMap[row]);
    if (!destination) return;
    const int bytesPerPixel = ImageBitsPerPixel(reader.image) / 8;
    const int n = ImageWidth(reader.image);
    const BYTE* source = reader.rowBuffer;
    const int32_t* columns = reader.columnMap;
    if (bytesPerPixel == 3) {
        for (int x = 0; x < n; ++x) {
            const BYTE* p = source + 3 * size_t(columns[x]);
            destination[3 * x] = p[0];
            destination[3 * x + 1] = p[1];
            destination[3 * x + 2] = p[2];
        }
    } else {
        for (int x = 0; x < n; ++x)
            std::memcpy(destination + size_t(x) * bytesPerPixel, source + size_t(columns[x]) * bytesPerPixel,
                        size_t(bytesPerPixel));
    }
}

namespace {

bool Fits(int width, int height, const SIZE& box) { return width <= box.cx && height <= box.cy; }

}  // namespace

void FitAfterLoad(ImageReader& reader)
{
    const uint32_t flags = CurrentLoadFlags();
    DibImage& image = reader.image;
    const int width = ImageWidth(image), height = ImageHeight(image);
    if (!image.bits) return;
    // A picture that already fits stays as it was loaded: a 24-bit copy would lose its palette,
    // which false colour needs.
    DibImage copy;
    if (flags & (LOADF_FIT_DOUBLE | LOADF_FIT_SCREEN)) {
        const SIZE box = ScreenBox(width, height, (flags & LOADF_FIT_DOUBLE) ? 2 : 1);
        if (Fits(width, height, box)) return;
        if (!ScaleToBox(image, &box, copy)) return;
    } else if (flags & LOADF_REDUCE) {
        const SIZE doubleBox = ScreenBox(width, height, 2);
        const SIZE singleBox = ScreenBox(width, height, 1);
        if (Fits(width, height, doubleBox)) return;
        if (!ScaleToBox(image, &doubleBox, copy) && !ScaleToBox(image, &singleBox, copy)) return;
    } else {
        return;
    }
    // The copy replaces the pixel data; everything else about the image stays.
    std::swap(image.header, copy.header);
    std::swap(image.bitmap, copy.bitmap);
    std::swap(image.bits, copy.bits);
    ReleaseImage(copy);
}

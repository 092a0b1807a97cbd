/*
 * Manages the off-screen buffer's lifetime and its simple fills. Create allocates the two sampling
 * tables from the codec allocator and a bottom-up, 24-bit DIB section, and frees everything if any
 * step fails. MemoryDC selects the bitmap into a device context on first use, and Destroy
 * deselects it before deleting it. FillArea clips its rectangle to the buffer.
 */
#include "view/back_buffer.h"

#include "view/view_geometry.h"

#include "imaging/allocator_hooks.h"
#include "platform/gdi/gdi.h"

#include <algorithm>

namespace {

// The sampling tables hold one entry per destination row or column, with room to spare.
constexpr int kTableSlack = 32;

RECT ClipToBuffer(const RECT& area, int width, int height)
{
    // The result may be empty or inverted, so callers check it before filling.
    return RECT{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, width),
                std::min<LONG>(area.bottom, height)};
}

}  // namespace

BackBuffer::~BackBuffer() { Destroy(); }

bool BackBuffer::Create(int width, int height)
{
    // Calling Create again, even with a different size, keeps the existing bitmap.
    if (bitmap_) return true;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are rounded up to 4 bytes: a width of 10 gives (240 + 31) / 32 × 4 = 32 bytes, the same
    // as rowSize_.
    info.bmiHeader.biSizeImage = DWORD(((24 * width + 31) / 32) * 4 * height);
    info.bmiColors[0] = RGBQUAD{255, 255, 255, 0};
    // The tables are sized by the larger side, because turned drawing indexes them with both rows
    // and columns.
    const size_t entries = size_t(std::max(width, height) + kTableSlack);
    rowTable_ = static_cast<const BYTE**>(CodecAllocate(entries * sizeof(BYTE*)));
    columnTable_ = static_cast<int32_t*>(CodecAllocate(entries * sizeof(int32_t)));
    void* bits = nullptr;
    bitmap_ = rowTable_ && columnTable_ ? CodecCreateDibSection(nullptr, &info, &bits) : nullptr;
    if (!bitmap_ || !bits) {
        Destroy();
        return false;
    }
    pixels_ = static_cast<BYTE*>(bits);
    width_ = width;
    height_ = height;
    rowSize_ = ((3 * width + 3) / 4) * 4;
    return true;
}

void BackBuffer::Destroy()
{
    if (memoryDc_) {
        // The bitmap is deselected before the device context is deleted, so it is no longer
        // selected anywhere when it is freed.
        SelectObject(memoryDc_, previousBitmap_);
        DeleteDC(memoryDc_);
    }
    if (bitmap_) CodecDeleteBitmap(bitmap_);
    CodecFree(rowTable_);
    CodecFree(columnTable_);
    memoryDc_ = nullptr;
    previousBitmap_ = nullptr;
    bitmap_ = nullptr;
    rowTable_ = nullptr;
    columnTable_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = rowSize_ = 0;
}

HDC BackBuffer::MemoryDC()
{
    if (!memoryDc_ && bitmap_) {
        memoryDc_ = CreateCompatibleDC(nullptr);
        if (memoryDc_) previousBitmap_ = SelectObject(memoryDc_, bitmap_);
    }
    return memoryDc_;
}

void BackBuffer::FillArea(COLORREF colour, const RECT& area)
{
    if (!pixels_) return;
    const RECT r = ClipToBuffer(area, width_, height_);
    if (r.left >= r.right || r.top >= r.bottom) return;
    const BYTE pixel[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    BYTE* first = PictureRow(r.top) + size_t(r.left) * 3;
    // Only the first row is filled pixel by pixel; every other row copies its bytes.
    for (LONG x = r.left; x < r.right; ++x) std::copy_n(pixel, 3, first + size_t(x - r.left) * 3);
    const size_t bytes = size_t(r.right - r.left) * 3;
    for (LONG y = r.top + 1; y < r.bottom; ++y) std::copy_n(first, bytes, PictureRow(y) + size_t(r.left) * 3);
}

void BackBuffer::FillMargins(COLORREF colour, const RECT& destination, const RECT& client)
{
    for (const RECT& margin : MarginsAround(destination, client))
        if (margin.right > margin.left && margin.bottom > margin.top) FillArea(colour, margin);
}

// C++ % keeps the sign, so 450 becomes 90, -90 stays -90, and 45 becomes 0.
void BackBuffer::SetRotation(int32_t degrees) { rotation_ = degrees % 90 == 0 ? degrees % 360 : 0; }

#include "platform/gdi/dib_section.h"

#include <algorithm>
#include <new>

namespace {

bool IsSupportedDepth(int bpp)
{
    return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Anything larger cannot be a picture the program means to show; refusing it early keeps a
// lying header from asking for gigabytes.
constexpr int64_t kMaxSectionBytes = int64_t(1) << 31;

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const BITMAPINFOHEADER& in = info->bmiHeader;
    const int bpp = in.biBitCount;
    const int64_t height = in.biHeight < 0 ? -int64_t(in.biHeight) : in.biHeight;
    if (in.biWidth <= 0 || height == 0 || !IsSupportedDepth(bpp)) return nullptr;
    const int64_t stride = DibStride(in.biWidth, bpp);
    if (stride * height > kMaxSectionBytes) return nullptr;

    auto* section = new (std::nothrow) DibSection;
    if (!section) return nullptr;
    try {
        if (!section->bits.Allocate(size_t(stride * height))) throw std::bad_alloc();
        if (bpp <= 8) {
            const size_t full = size_t(1) << bpp;
            const size_t given = in.biClrUsed ? std::min<size_t>(in.biClrUsed, full) : full;
            section->palette.assign(full, RGBQUAD{0, 0, 0, 0});
            std::copy_n(info->bmiColors, given, section->palette.begin());
        }
    } catch (const std::bad_alloc&) {
        delete section;
        return nullptr;
    }
    if (in.biCompression == BI_BITFIELDS && bpp == 16) {
        const DWORD* masks = reinterpret_cast<const DWORD*>(info->bmiColors);
        std::copy_n(masks, 3, section->masks);
    }
    section->header = in;
    section->stride = LONG(stride);
    if (bits) *bits = section->bits.data();
    return section;
}

DibSection* DibSectionFromHandle(HGDIOBJ object)
{
    return dynamic_cast<DibSection*>(object);
}

BOOL DeleteObject(HGDIOBJ object)
{
    // Small values stand for system colours where a brush is expected; they are not objects.
    if (reinterpret_cast<uintptr_t>(object) < 0x10000) return FALSE;
    if (object->stock) return TRUE;
    if (object->selectedInto > 0) return FALSE;
    delete object;
    return TRUE;
}

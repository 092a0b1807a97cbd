// Device-independent bitmap sections: pixel memory the program writes directly and the drawing
// functions can read as a bitmap selected into a device context.
#pragma once

#include "platform/win_types.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Every drawing object (bitmap, pen, brush, font, ...) derives from this, so DeleteObject can
// free any of them through one handle type.
struct GdiObject {
    virtual ~GdiObject() = default;
    bool stock = false;    // stock objects live for the whole program
    std::atomic<int> selectedInto{0};  // device contexts holding it; such an object is not deleted
};

// Pixel memory that arrives zeroed from the system (calloc hands large blocks over as fresh
// pages), so a picture's pixel memory is not cleared a second time before a reader fills it.
// Unlike a vector, nothing visits its bytes one by one to construct or destroy them: builds
// with sanitisers or coverage counters keep such empty loops, and paid for them per picture.
class ZeroedBytes {
public:
    ZeroedBytes() = default;
    ZeroedBytes(const ZeroedBytes&) = delete;
    ~ZeroedBytes() { std::free(data_); }
    // A copy of the other's bytes; throws std::bad_alloc when memory is short, as a vector would.
    ZeroedBytes& operator=(const ZeroedBytes& other)
    {
        if (this == &other) return *this;
        if (!Allocate(other.size_)) throw std::bad_alloc();
        if (size_) std::memcpy(data_, other.data_, size_);
        return *this;
    }

    // Replaces the memory with `size` zero bytes; false, leaving it empty, when memory is short.
    bool Allocate(size_t size)
    {
        std::free(data_);
        data_ = size ? static_cast<BYTE*>(std::calloc(size, 1)) : nullptr;
        size_ = data_ ? size : 0;
        return data_ || size == 0;
    }
    BYTE* data() { return data_; }
    const BYTE* data() const { return data_; }
    size_t size() const { return size_; }

private:
    BYTE* data_ = nullptr;
    size_t size_ = 0;
};

// A DIB section: bottom-up rows of stride ((bpp * width + 31) / 32) * 4 bytes.
struct DibSection : GdiObject {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> palette;  // 2^bpp entries for depths up to 8, empty otherwise
    ZeroedBytes bits;              // zero when made
    LONG stride = 0;
    DWORD masks[3] = {0, 0, 0};  // red, green, blue masks of 16-bit BI_BITFIELDS sections
};

constexpr LONG DibStride(LONG width, int bpp) { return LONG(((int64_t(bpp) * width + 31) / 32) * 4); }

// Creates a DIB section of the header's size and depth (1, 2, 4, 8, 16, 24 or 32 bits). The
// palette is taken from `info` for depths up to 8 (biClrUsed entries, or 2^bpp when it is 0).
// Returns null, and leaves *bits null, when the size is not positive or memory is short.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// The DIB section behind a bitmap handle, or null when the handle is not one.
DibSection* DibSectionFromHandle(HGDIOBJ object);

// Frees any drawing object. Stock objects and objects still selected into a device context
// are left alone (FALSE for the latter), so a stale selection can never point at freed memory.
BOOL DeleteObject(HGDIOBJ object);

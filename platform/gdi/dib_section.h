// Device-independent bitmap sections: pixel memory the program writes directly and the drawing
// functions can read as a bitmap selected into a device context.
#pragma once

#include "platform/win_types.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

// Every drawing object (bitmap, pen, brush, font, ...) derives from this, so DeleteObject can
// free any of them through one handle type.
struct GdiObject {
    virtual ~GdiObject() = default;
    bool stock = false;    // stock objects live for the whole program
    std::atomic<int> selectedInto{0};  // device contexts holding it; such an object is not deleted
};

// Memory that arrives zeroed from the system (calloc hands large blocks over as fresh pages), so
// a picture's pixel memory is not cleared a second time before a reader fills it.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(size_t n)
    {
        void* memory = std::calloc(n, sizeof(T));
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) { std::free(memory); }
    template <typename U>
    void construct(U*) noexcept {}  // already zero
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
    bool operator==(const ZeroedAllocator&) const = default;
};

// A DIB section: bottom-up rows of stride ((bpp * width + 31) / 32) * 4 bytes.
struct DibSection : GdiObject {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> palette;  // 2^bpp entries for depths up to 8, empty otherwise
    std::vector<BYTE, ZeroedAllocator<BYTE>> bits;  // zero when made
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

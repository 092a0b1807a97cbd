/*
 * Keeps image lists as a heap-allocated ImageList that owns two equal 24-bit bottom-up DIB strips.
 * Each image occupies one width-by-height cell, and the cells sit side by side. Adding a bitmap
 * first has EnsureCapacity widen both strips by whole growth steps, copying the existing cells
 * across. It then reads every source pixel through PixelOf, whatever its depth, and writes it into
 * both strips with PutPixel. Drawing selects the strips into a memory DC and blits the cell at
 * index times width, then any registered overlay cell. Lists marked shared refuse
 * ImageList_Destroy.
 */
#include "platform/controls/image_list.h"

#include "platform/gdi/gdi.h"
#include "platform/system/resources.h"

#include <algorithm>
#include <vector>

// The images are kept as one 24-bit strip with masked pixels turned black, plus a strip that is
// white where a pixel is masked and black elsewhere, so that drawing is two blits: AND the mask
// into the target, then OR the image over it.
struct ImageList {
    int width = 0;
    int height = 0;
    int count = 0;
    int capacity = 0;
    // Cells added per reallocation once the strips exist; 0 forbids any reallocation after the one
    // made at creation.
    int grow = 0;
    bool masked = false;
    // Set only by ImageList_MarkShared; it turns ImageList_Destroy into a no-op that returns
    // FALSE.
    bool shared = false;
    // A slot left at -1 is unset, and ImageList_Draw then draws no overlay for that number.
    int overlays[4] = {-1, -1, -1, -1};  // image index of overlays 1 … 4
    HBITMAP image = nullptr;
    HBITMAP mask = nullptr;
};

namespace {

// A positive biHeight makes the DIB bottom-up, which PutPixel relies on when it maps y from the
// top; both strips share this layout, so EnsureCapacity can copy them row by row.
HBITMAP MakeStrip(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

// Colour of pixel (x, y), y counted from the top, of any DIB section depth the program uses.
COLORREF PixelOf(const DibSection& dib, int x, int y)
{
    const int height = std::abs(dib.header.biHeight);
    // Bottom-up DIBs, those with positive height, store the top row last: with height 16, y 0
    // reads stored row 15.
    const int row = dib.header.biHeight > 0 ? height - 1 - y : y;
    const BYTE* line = dib.bits.data() + size_t(row) * size_t(dib.stride);
    const int bpp = dib.header.biBitCount;
    if (bpp == 24 || bpp == 32) {
        const BYTE* p = line + x * (bpp / 8);
        // DIB pixels are stored blue, green, red; in the 32-bit case the fourth byte is ignored.
        return RGB(p[2], p[1], p[0]);
    }
    if (bpp == 16) {
        // 16-bit pixels are little-endian 5-5-5, and each 5-bit channel is shifted up by 3, so
        // full intensity 31 becomes 248.
        const WORD v = WORD(line[x * 2] | (line[x * 2 + 1] << 8));
        return RGB(BYTE(((v >> 10) & 31) << 3), BYTE(((v >> 5) & 31) << 3), BYTE((v & 31) << 3));
    }
    int index = 0;
    // Palette depths pack several pixels per byte, high bits first; at 4 bits an even x takes the
    // upper nibble and an odd x the lower.
    if (bpp == 8) index = line[x];
    else if (bpp == 4) index = (line[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    else if (bpp == 2) index = (line[x / 4] >> (6 - 2 * (x % 4))) & 3;
    else if (bpp == 1) index = (line[x / 8] >> (7 - x % 8)) & 1;
    // An index past the end of the palette yields black.
    if (size_t(index) >= dib.palette.size()) return 0;
    const RGBQUAD& q = dib.palette[size_t(index)];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void PutPixel(DibSection& dib, int x, int y, COLORREF c)
{
    // Writes only into the 24-bit bottom-up strips made by MakeStrip: y from the top maps to
    // stored row height-1-y, at 3 bytes per pixel.
    BYTE* p = dib.bits.data() + size_t(std::abs(dib.header.biHeight) - 1 - y) * size_t(dib.stride) + x * 3;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

bool EnsureCapacity(ImageList& list, int needed)
{
    if (needed <= list.capacity) return true;
    // With grow 0 the strips never widen once made, so adding beyond capacity fails.
    if (list.grow <= 0 && list.image) return false;
    int capacity = std::max(list.capacity, 1);
    while (capacity < needed) capacity += std::max(list.grow, 1);
    HBITMAP image = MakeStrip(list.width * capacity, list.height);
    HBITMAP mask = MakeStrip(list.width * capacity, list.height);
    // On failure the old strips stay in place and the list is unchanged.
    if (!image || !mask) {
        DeleteObject(image);
        DeleteObject(mask);
        return false;
    }
    if (list.image) {
        // Keep what is there: rows are the same, only wider.
        DibSection* oldImage = DibSectionFromHandle(list.image);
        DibSection* oldMask = DibSectionFromHandle(list.mask);
        DibSection* newImage = DibSectionFromHandle(image);
        DibSection* newMask = DibSectionFromHandle(mask);
        for (int y = 0; y < list.height; ++y) {
            // Only the first count cells, 3 bytes per pixel, are copied; the rest of each wider
            // row is left as the new section was created.
            std::copy_n(oldImage->bits.data() + y * oldImage->stride, list.width * list.count * 3,
                        newImage->bits.data() + y * newImage->stride);
            std::copy_n(oldMask->bits.data() + y * oldMask->stride, list.width * list.count * 3,
                        newMask->bits.data() + y * newMask->stride);
        }
        DeleteObject(list.image);
        DeleteObject(list.mask);
    }
    list.image = image;
    list.mask = mask;
    list.capacity = capacity;
    return true;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow)
{
    // Non-positive sizes or negative counts return null before anything is allocated.
    if (width <= 0 || height <= 0 || initial < 0 || grow < 0) return nullptr;
    auto* list = new ImageList;
    list->width = width;
    list->height = height;
    list->grow = grow;
    list->masked = flags & ILC_MASK;
    list->capacity = 0;
    const int wanted = std::max(initial, 1);
    const int savedGrow = list->grow;
    list->grow = wanted;  // the first allocation is the initial capacity, whatever the growth
    EnsureCapacity(*list, wanted);
    list->grow = savedGrow;
    return list;
}

void ImageList_MarkShared(HIMAGELIST list)
{
    if (list) list->shared = true;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    if (!list || list->shared) return FALSE;
    DeleteObject(list->image);
    DeleteObject(list->mask);
    delete list;
    return TRUE;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF maskColour)
{
    DibSection* source = DibSectionFromHandle(bitmap);
    if (!list || !source) return -1;
    // Only whole cells are taken: a source 50 wide in a list of width 16 gives 3 images and drops
    // the last 2 columns. A source narrower than one cell, or shorter than the list, is refused.
    const int images = source->header.biWidth / list->width;
    if (images <= 0 || std::abs(source->header.biHeight) < list->height) return -1;
    // If the list cannot hold every new image, nothing is added.
    if (!EnsureCapacity(*list, list->count + images)) return -1;
    DibSection* image = DibSectionFromHandle(list->image);
    DibSection* mask = DibSectionFromHandle(list->mask);
    const int first = list->count;
    for (int y = 0; y < list->height; ++y)
        for (int x = 0; x < images * list->width; ++x) {
            const COLORREF c = PixelOf(*source, x, y);
            // CLR_NONE turns masking off, so every pixel is copied and the mask cell stays black.
            const bool clear = maskColour != CLR_NONE && c == maskColour;
            // Masked pixels become black in the image and white in the mask, which the AND/OR pair
            // in DrawOne needs to leave the target showing through.
            PutPixel(*image, first * list->width + x, y, clear ? 0 : c);
            PutPixel(*mask, first * list->width + x, y, clear ? RGB(255, 255, 255) : 0);
        }
    list->count += images;
    // This is the index of the first image from this bitmap; the others follow consecutively.
    return first;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP)
{
    // The program's strips use magenta for "no pixel" whether or not a mask is asked for.
    return ImageList_AddMasked(list, image, kToolImageMask);
}

HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, UINT id, int width, int grow, COLORREF mask)
{
    HBITMAP bitmap = LoadBitmap(instance, id);
    DibSection* dib = DibSectionFromHandle(bitmap);
    if (!dib || width <= 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    // Capacity is just what the resource holds, and the list's height is the bitmap's.
    HIMAGELIST list = ImageList_Create(width, std::abs(dib->header.biHeight), ILC_MASK, dib->header.biWidth / width, grow);
    if (list && ImageList_AddMasked(list, bitmap, mask) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // AddMasked copied the pixels, so the loaded bitmap is freed whether or not the list was
    // built.
    DeleteObject(bitmap);
    return list;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? list->count : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height)
{
    if (!list) return FALSE;
    if (width) *width = list->width;
    if (height) *height = list->height;
    return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay)
{
    // Overlays are numbered 1 to 4 and must name an image already in the list.
    if (!list || overlay < 1 || overlay > 4 || image < 0 || image >= list->count) return FALSE;
    list->overlays[overlay - 1] = image;
    return TRUE;
}

namespace {

void DrawOne(HIMAGELIST list, int index, HDC dc, HDC memory, int x, int y)
{
    // ANDing the mask blacks out the cell's unmasked area in the target and keeps the rest; the OR
    // then paints the image, whose masked pixels are black and so change nothing.
    SelectObject(memory, list->mask);
    BitBlt(dc, x, y, list->width, list->height, memory, index * list->width, 0, SRCAND);
    SelectObject(memory, list->image);
    BitBlt(dc, x, y, list->width, list->height, memory, index * list->width, 0, SRCPAINT);
}

}  // namespace

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    if (!list || index < 0 || index >= list->count || !dc) return FALSE;
    HDC memory = CreateCompatibleDC(dc);
    // Selecting here captures the DC's original bitmap, which is put back before DeleteDC.
    HGDIOBJ previous = SelectObject(memory, list->mask);
    DrawOne(list, index, dc, memory, x, y);
    // The overlay number sits in bits 8 to 11: INDEXTOOVERLAYMASK(2) is 0x200, which gives 2. A
    // value of 0 or an unset slot draws no overlay.
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay >= 1 && overlay <= 4 && list->overlays[overlay - 1] >= 0)
        DrawOne(list, list->overlays[overlay - 1], dc, memory, x, y);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return TRUE;
}

// The picture view's off-screen picture: a screen-sized 24-bit bitmap into which the visible
// part of the image is scaled and turned by nearest-neighbour sampling, the margins are filled,
// notes and previews are drawn, and which then goes to the window in one block transfer.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

class BackBuffer {
public:
    BackBuffer() = default;
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // Makes the bitmap (width × height, normally the screen's size) and the sampling tables.
    // Nothing happens when the bitmap already exists. False when memory is short.
    bool Create(int width, int height);
    // Deselects and deletes the bitmap, the memory device context and the tables.
    void Destroy();
    bool Exists() const { return pixels_ != nullptr; }

    // Fills the part of `area` inside the buffer with `colour` (0x00BBGGRR).
    void FillArea(COLORREF colour, const RECT& area);
    // Fills the strips of `client` outside `destination`: top and bottom across the whole
    // width, left and right across the whole height.
    void FillMargins(COLORREF colour, const RECT& destination, const RECT& client);

    // The turn of the next pictures drawn; only multiples of 90 are kept (others draw unturned).
    void SetRotation(int32_t degrees);
    // Scales the displayed (turned) picture part starting at (sourceLeft, sourceTop),
    // `sourceWidth` displayed pixels wide, into the destination rectangle; a negative width or
    // height means "to the buffer's edge". Every channel goes through the display lookup
    // table. Returns false when nothing was drawn (no buffer, an empty rectangle, a depth of
    // 32 bits or one a bitmap cannot have).
    bool DrawImage(int left, int top, int width, int height, int sourceLeft, int sourceTop, int sourceWidth,
                   const BITMAPINFO* info, const BYTE* bits);

    // The memory device context holding the bitmap (made on first use); null without a buffer.
    HDC MemoryDC();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowSize() const { return rowSize_; }
    // Blue, green, red per pixel; row 0 of the data is the picture's bottom row.
    BYTE* Pixels() const { return pixels_; }
    BYTE* PictureRow(int y) const { return pixels_ + size_t(height_ - 1 - y) * size_t(rowSize_); }

private:
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    const BYTE** rowTable_ = nullptr;  // one source row per destination row or column
    int32_t* columnTable_ = nullptr;   // one source column per destination column or row
    int32_t rotation_ = 0;
    HDC memoryDc_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int rowSize_ = 0;  // 3 bytes a pixel, rounded up to a multiple of 4
    BYTE* pixels_ = nullptr;
};

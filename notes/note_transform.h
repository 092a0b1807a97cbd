// Where a note lands on screen. Notes are kept in the picture's own pixels (its stored
// orientation, scale 1), so they stay on their spot whatever the view's zoom, scroll and turn;
// the view hands over its layout and this maps both ways.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct NoteTransform {
    POINT screenOrigin{};  // where the visible part of the picture starts, client coordinates
    POINT imageOrigin{};   // the first visible pixel of the picture as shown (turned)
    float scale = 1.0f;    // the view's zoom
    int32_t rotation = 0;  // the view's turn in degrees
    SIZE picture{};        // the picture's stored size, before turning

    // A stored pixel to the client pixel showing it, and back (truncating, as the view does).
    POINT ToScreen(POINT image) const;
    // The same for a stored pixel given as the sum of a position and an offset, which may not
    // fit 32 bits.
    POINT ToScreen(int64_t x, int64_t y) const;
    POINT ToImage(POINT screen) const;
    // The client rectangle covering the stored area from `position` over `size` pixels.
    RECT ToScreen(POINT position, SIZE size) const;
    // Pen widths and font heights follow the zoom (kept to what the screen can show).
    int32_t ScaleLength(int32_t length) const;

private:
    struct Point {
        double x, y;
    };
    int QuarterTurns() const;
    // Turned coordinates of a stored pixel (whole pixels) or of a pixel corner (rectangle edges).
    Point TurnPixel(Point stored) const;
    Point TurnCorner(Point stored) const;
    POINT UnturnPixel(POINT shown) const;
    POINT ShownToScreen(Point shown) const;
};

// The pen and brush a note draws with, selected into a device context for the life of the object.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

class NotePen {
public:
    // A solid pen of `width` pixels in `colour` (none: no pen) and a brush of `fill` (none: hollow).
    NotePen(HDC dc, COLORREF colour, int32_t width, COLORREF fill);
    ~NotePen();
    NotePen(const NotePen&) = delete;
    NotePen& operator=(const NotePen&) = delete;

private:
    HDC dc_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HGDIOBJ previousPen_;
    HGDIOBJ previousBrush_;
};

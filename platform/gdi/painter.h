// Writes pixels for the drawing functions: clipping, the mix mode and the dirty area of one
// drawing call. Coordinates given to a Painter are logical (the DC's), turned into surface
// coordinates inside.
#pragma once

#include "platform/gdi/gdi_objects.h"

// What a pixel becomes: a colour set outright, the destination inverted or mixed with a colour,
// or a tiled pattern.
struct Ink {
    enum class Mode { Set, Not, Xor, NotXor, Nop } mode = Mode::Set;
    uint32_t raw = 0;
    const Surface* pattern = nullptr;
    POINT patternOrigin{0, 0};
};

class Painter {
public:
    explicit Painter(HDC dc);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool Ok() const { return ok_; }
    HDC Dc() const { return dc_; }
    const DrawTarget& Target() const { return target_; }

    Ink PenInk() const;                  // null when the pen draws nothing
    Ink BrushInk(HBRUSH brush, bool useRop2) const;
    bool PenVisible() const;
    bool BrushVisible(HBRUSH brush) const;
    int PenWidth() const;
    Ink SolidInk(COLORREF color) const;
    Ink InvertInk() const;

    // Logical coordinates.
    void Span(int y, int x0, int x1, const Ink& ink);  // x1 exclusive
    void Fill(const RECT& rect, const Ink& ink);
    void Plot(int x, int y, const Ink& ink);
    void Blend(int x, int y, COLORREF color, int alpha);  // alpha 0..255 over what is there

    // Keeps further drawing inside a logical rectangle.
    void LimitTo(const RECT& rect);

    // Surface coordinates.
    void SpanDevice(int y, int x0, int x1, const Ink& ink);

    // The value `ink` gives a pixel at surface (x, y) that holds `dst`.
    uint32_t Apply(const Ink& ink, int x, int y, uint32_t dst) const;
    // Marks a surface rectangle as changed (for writers that bypass the spans).
    void Touch(int x0, int y0, int x1, int y1);

private:

    HDC dc_;
    bool ok_ = false;
    DrawTarget target_;
    RECT clipBounds_{};
    RECT drawn_{0, 0, 0, 0};
};

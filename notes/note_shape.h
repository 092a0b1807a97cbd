// A rectangle or an ellipse over the area from the position across the size, outlined in the pen
// colour and filled in the fill colour (none: see-through).
#pragma once

#include "notes/note_object.h"

class NoteShape : public NoteObject {
public:
    NoteShape(NoteKind kind, COLORREF pen, COLORREF fill, int32_t width)
        : NoteObject(kind), penColour(pen), fillColour(fill), penWidth(width) {}

    void Draw(HDC dc, const NoteTransform& transform) override;
    bool HitTest(POINT screen, const NoteTransform& transform) const override;
    size_t PayloadLength() const override { return 12; }
    void WritePayload(NoteWriter& out) const override;
    bool ReadPayload(NoteReader& in) override;
    // The pen drags the opposite corner from where it went down.
    void Track(UINT message, POINT image) override;

    COLORREF penColour;
    COLORREF fillColour;
    int32_t penWidth;  // stored pixels

private:
    POINT anchor_{};
};

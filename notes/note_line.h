// A freehand line: the points the pen went through, relative to the object's position once the
// stroke ends. A stroke longer than one record can hold is continued in a new line.
#pragma once

#include "notes/note_object.h"

#include <vector>

class NoteLine : public NoteObject {
public:
    // The payload length field has 16 bits: 16 bytes of fields and 8 a point must fit in it.
    static constexpr size_t kMaxPoints = (0xFFFF - 16) / 8;  // 8189

    NoteLine(COLORREF pen, COLORREF fill, int32_t width)
        : NoteObject(NOTE_LINE), penColour(pen), fillColour(fill), penWidth(width) {}

    void Draw(HDC dc, const NoteTransform& transform) override;
    bool HitTest(POINT screen, const NoteTransform& transform) const override;
    size_t PayloadLength() const override { return 16 + 8 * points.size(); }
    void WritePayload(NoteWriter& out) const override;
    bool ReadPayload(NoteReader& in) override;
    void Track(UINT message, POINT image) override;

    bool IsFull() const { return points.size() >= kMaxPoints; }
    // Ends the stroke: the position becomes the top-left of its points, the size their extent,
    // and every point is made relative to the position.
    void Finish();

    COLORREF penColour;
    COLORREF fillColour;  // kept in the record, never drawn
    int32_t penWidth;     // stored pixels
    std::vector<POINT> points;

private:
    std::vector<POINT> ScreenPoints(const NoteTransform& transform) const;
};

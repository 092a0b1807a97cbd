// One drawn note: a freehand line, a text, a rectangle or an ellipse. Positions and sizes are in
// the picture's stored pixels; each kind draws itself through a transform, says whether a pen
// point touches it, and reads and writes its own payload of the stored record.
#pragma once

#include "notes/note_bytes.h"
#include "notes/note_transform.h"
#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <vector>

enum NoteKind : uint8_t {
    NOTE_LINE = 2,
    NOTE_TEXT = 3,
    NOTE_RECTANGLE = 4,
    NOTE_ELLIPSE = 5,
};

// "No colour": a transparent fill, or a pen that draws nothing.
constexpr COLORREF kNoColour = 0xFFFFFFFF;

class NoteObject {
public:
    explicit NoteObject(NoteKind kind) : kind_(kind) {}
    virtual ~NoteObject() = default;
    NoteObject(const NoteObject&) = delete;
    NoteObject& operator=(const NoteObject&) = delete;

    NoteKind Kind() const { return kind_; }

    // Draws on `dc`; text also remembers where it went (its hit area).
    virtual void Draw(HDC dc, const NoteTransform& transform) = 0;
    // The selection and erase highlight: the object drawn inverting what lies under it.
    virtual void DrawHighlighted(HDC dc, const NoteTransform& transform);
    // Whether the client point touches the object as drawn.
    virtual bool HitTest(POINT screen, const NoteTransform& transform) const = 0;

    virtual size_t PayloadLength() const = 0;
    virtual void WritePayload(NoteWriter& out) const = 0;
    // False when the payload is shorter than its own counts say.
    virtual bool ReadPayload(NoteReader& in) = 0;

    // Shapes the object while the pen is down: pen down, moves and up, each at a stored pixel.
    virtual void Track(UINT message, POINT image);

    POINT position{};
    SIZE size{};

private:
    NoteKind kind_;
};

using NoteList = std::vector<std::unique_ptr<NoteObject>>;

// An empty object of a stored kind (with the defaults a record's payload then overwrites), or
// null for a kind this program does not know.
std::unique_ptr<NoteObject> MakeNoteObject(uint8_t kind);

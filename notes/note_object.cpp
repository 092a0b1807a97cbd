/*
 * Gives every note kind the inverted highlight and a Track that does nothing, and makes an empty
 * object for a stored kind byte.
 */
#include "notes/note_object.h"

#include "notes/note_line.h"
#include "notes/note_shape.h"
#include "notes/note_text.h"
#include "platform/gdi/gdi.h"

void NoteObject::DrawHighlighted(HDC dc, const NoteTransform& transform)
{
    // R2_NOT makes drawing invert the pixels it covers instead of painting its colour; the
    // previous mode is restored afterwards.
    const int previous = SetROP2(dc, R2_NOT);
    Draw(dc, transform);
    SetROP2(dc, previous);
}

void NoteObject::Track(UINT, POINT) {}

std::unique_ptr<NoteObject> MakeNoteObject(uint8_t kind)
{
    switch (kind) {
    case NOTE_LINE: return std::make_unique<NoteLine>(0, kNoColour, 1);
    case NOTE_TEXT: return std::make_unique<NoteText>();
    case NOTE_RECTANGLE:
    case NOTE_ELLIPSE: return std::make_unique<NoteShape>(NoteKind(kind), 0, kNoColour, 1);
    default: return nullptr;
    }
}

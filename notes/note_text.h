// A text note: the text in its font and colour, its top-left corner at the position. The font
// height follows the zoom; where it was last drawn is its hit area.
#pragma once

#include "notes/note_object.h"
#include "platform/gdi/gdi.h"

#include <string>

class NoteText : public NoteObject {
public:
    NoteText() : NoteObject(NOTE_TEXT) {}
    NoteText(const LOGFONT& font, COLORREF colour, std::u16string text)
        : NoteObject(NOTE_TEXT), font(font), colour(colour), text(std::move(text)) {}

    void Draw(HDC dc, const NoteTransform& transform) override;
    void DrawHighlighted(HDC dc, const NoteTransform& transform) override;
    bool HitTest(POINT screen, const NoteTransform& transform) const override;
    size_t PayloadLength() const override { return 116 + 2 * text.size(); }
    void WritePayload(NoteWriter& out) const override;
    bool ReadPayload(NoteReader& in) override;

    LOGFONT font{};
    COLORREF colour = 0;
    RECT drawn{};  // client coordinates of the last drawing
    std::u16string text;
};

// The 92-byte font record, field by field.
void WriteFontRecord(NoteWriter& out, const LOGFONT& font);
// The face name always ends within its 32 characters, whatever the record held.
LOGFONT ReadFontRecord(NoteReader& in);

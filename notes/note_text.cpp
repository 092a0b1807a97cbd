/*
 * Draws text notes at a font height that follows the zoom and records where each landed as its hit
 * area. It also stores them with a fixed font record. Draw sets `drawn`, which HitTest and
 * DrawHighlighted read, so hits follow the last drawing. The payload is the 92-byte font record,
 * the colour, the drawn rectangle, a count and the UTF-16 units: 116 bytes plus two per unit.
 */
#include "notes/note_text.h"

#include <cstdlib>

void NoteText::Draw(HDC dc, const NoteTransform& transform)
{
    // An empty text keeps whatever `drawn` held before.
    if (text.empty()) return;
    LOGFONT scaled = font;
    scaled.lfHeight = transform.ScaleLength(font.lfHeight);
    // The height may be negative (character height), so its magnitude is tested. A text one pixel
    // high or less is not drawn, and its hit area is emptied so it cannot be hit either.
    if (std::abs(scaled.lfHeight) <= 1) {
        drawn = RECT{};
        return;
    }
    HFONT handle = CreateFontIndirect(&scaled);
    // If the font cannot be created, `drawn` keeps its last value.
    if (!handle) return;
    HGDIOBJ previousFont = SelectObject(dc, handle);
    const COLORREF previousColour = SetTextColor(dc, colour);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    SIZE extent{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
    const POINT at = transform.ToScreen(position);
    // The hit area is the extent of the text from the transformed top-left corner, measured with
    // the scaled font selected.
    drawn = RECT{at.x, at.y, at.x + extent.cx, at.y + extent.cy};
    // Only a text that shows is laid out and drawn.
    RECT visible{}, area = drawn;
    GetClipBox(dc, &visible);
    // The text is drawn only if its rectangle overlaps the clip box.
    if (area.left < visible.right && area.right > visible.left && area.top < visible.bottom && area.bottom > visible.top)
        DrawText(dc, text.c_str(), int(text.size()), &area, DT_WORDBREAK | DT_NOPREFIX);
    // The context's mode, colour and font are restored in reverse order, and the font is
    // deselected before it is deleted.
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
    SelectObject(dc, previousFont);
    DeleteObject(handle);
}

void NoteText::DrawHighlighted(HDC dc, const NoteTransform& transform)
{
    Draw(dc, transform);
    // The inversion covers the rectangle Draw just set. A text that was too small leaves an empty
    // rectangle, so nothing is inverted.
    InvertRect(dc, &drawn);
}

bool NoteText::HitTest(POINT p, const NoteTransform&) const
{
    // This uses the last drawn rectangle in client coordinates, so the transform is not needed.
    return p.x > drawn.left && p.x < drawn.right && p.y > drawn.top && p.y < drawn.bottom;
}

void WriteFontRecord(NoteWriter& out, const LOGFONT& font)
{
    out.I32(font.lfHeight);
    out.I32(font.lfWidth);
    out.I32(font.lfEscapement);
    out.I32(font.lfOrientation);
    out.I32(font.lfWeight);
    // The eight single bytes follow LOGFONT order. Then all 32 face-name units are written,
    // trailing zeros included, so the record is a constant 20 + 8 + 64 = 92 bytes.
    for (BYTE b : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                   font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
        out.U8(b);
    for (WCHAR c : font.lfFaceName) out.U16(uint16_t(c));
}

LOGFONT ReadFontRecord(NoteReader& in)
{
    LOGFONT font{};
    font.lfHeight = in.I32();
    font.lfWidth = in.I32();
    font.lfEscapement = in.I32();
    font.lfOrientation = in.I32();
    font.lfWeight = in.I32();
    for (BYTE* b : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet, &font.lfOutPrecision,
                    &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        *b = in.U8();
    for (WCHAR& c : font.lfFaceName) c = WCHAR(in.U16());
    // This terminates the name even when the stored 32 units held no zero.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

void NoteText::WritePayload(NoteWriter& out) const
{
    WriteFontRecord(out, font);
    out.I32(int32_t(colour));
    // The last drawn rectangle is stored too, so a text read back can be hit before it is drawn
    // again.
    for (LONG v : {drawn.left, drawn.top, drawn.right, drawn.bottom}) out.I32(v);
    out.U32(uint32_t(text.size()));
    for (char16_t c : text) out.U16(uint16_t(c));
}

bool NoteText::ReadPayload(NoteReader& in)
{
    font = ReadFontRecord(in);
    colour = COLORREF(in.I32());
    for (LONG* v : {&drawn.left, &drawn.top, &drawn.right, &drawn.bottom}) *v = in.I32();
    const uint32_t count = in.U32();
    // Each unit takes two bytes, so the count is checked against half the remaining bytes before
    // resize allocates anything. For example, 10 bytes left allow at most 5 units.
    if (in.Failed() || count > in.Remaining() / 2) return false;
    text.resize(count);
    for (char16_t& c : text) c = char16_t(in.U16());
    return !in.Failed();
}

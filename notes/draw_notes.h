// The draw notes of the picture on show and draw mode: the list of note objects in drawing order,
// the tools that add, move and erase them with the pen, the pen and fill colours, pen width and
// font, and the way the notes go to and from the picture's note slot.
//
// The picture view owns one, hands it its layout (SetTransform), lets it paint over the picture
// (DrawAll), and while draw mode is on gives it the pen first (PenInput) and the draw commands.
#pragma once

#include "notes/note_object.h"
#include "notes/note_transform.h"
#include "platform/gdi/gdi.h"

#include <cstdint>
#include <span>
#include <vector>

class ImageEntry;
struct NoteSlot;

// Draw-mode commands: the tool bar's ids, and what the draw menu's items become.
constexpr UINT ID_DRAW_ENTER = 700;
constexpr UINT ID_DRAW_LEAVE = 701;
constexpr UINT ID_DRAW_SELECT = 702;
constexpr UINT ID_DRAW_CLEAR_ALL = 703;
constexpr UINT ID_DRAW_ERASE = 704;
constexpr UINT ID_DRAW_TEXT = 705;
constexpr UINT ID_DRAW_LINE = 706;
constexpr UINT ID_DRAW_RECTANGLE = 707;
constexpr UINT ID_DRAW_ELLIPSE = 708;
constexpr UINT ID_DRAW_ZOOM_IN = 709;
constexpr UINT ID_DRAW_COLOUR = 710;
constexpr UINT ID_DRAW_PEN_WIDTH = 711;
// The Image menu's "Draw notes" and the draw menu's items.
constexpr UINT ID_DRAW_NOTES = 30061;
constexpr UINT ID_DRAW_MENU_CLOSE = 30075;
constexpr UINT ID_DRAW_MENU_CLEAR_ALL = 30077;
constexpr UINT ID_DRAW_MENU_PEN_WIDTH = 30084;

enum DrawTool : int32_t {
    TOOL_SELECT = 0,
    TOOL_LINE = 2,
    TOOL_TEXT = 3,
    TOOL_RECTANGLE = 4,
    TOOL_ELLIPSE = 5,
    TOOL_ERASE = 6,
};

// The stored draw notes of an entry, or null when it has none.
const NoteSlot* DrawNotesSlot(const ImageEntry& entry);

class DrawNotes {
public:
    DrawNotes();

    // Replaces the notes with the stored ones (none: no notes) for a picture shown in `view`.
    // False when the data is not a drawing; the notes are then empty.
    bool LoadNotes(HWND view, const uint8_t* data, size_t length);
    // The stored form of the notes; false when they cannot be stored.
    bool SaveNotes(std::vector<uint8_t>& out) const;
    // Puts changed notes into the entry's draw-notes slot. The slot's old notes stay unless the
    // new ones were written in full; false when nothing could be stored.
    bool StoreInto(ImageEntry& entry);

    void SetTransform(const NoteTransform& transform) { transform_ = transform; }
    const NoteTransform& Transform() const { return transform_; }
    // Paints every note over the picture; the held object highlighted.
    void DrawAll(HDC dc);
    // Paints the notes in the picture's own pixels, for burning them into a saved copy that
    // starts at column and row `origin` of a picture of `picture` size.
    void DrawInPicture(HDC dc, SIZE picture, POINT origin);

    // The picture's depth when draw mode starts: 1-bit pictures get black and white only.
    void SetPictureDepth(int bitsPerPixel) { pictureDepth_ = bitsPerPixel; }
    // Adds the tool buttons to the draw menu bar.
    void AttachToolBar(HWND bar, HINSTANCE instance);
    bool IsActive() const { return active_; }
    // Whether `id` is a draw command this object runs (only while draw mode is on).
    bool TakesCommand(UINT id) const;
    void DrawCommand(UINT id);
    // Pen down, move and up in view client coordinates; false when the view should pan.
    bool PenInput(UINT message, POINT point);

    const NoteList& Objects() const { return objects_; }
    bool Modified() const { return modified_; }
    DrawTool Tool() const { return tool_; }
    COLORREF PenColour() const { return penColour_; }
    COLORREF FillColour() const { return fillColour_; }
    int32_t PenWidth() const { return penWidth_; }
    void SetColours(COLORREF pen, COLORREF fill);
    void SetPenWidth(int32_t width) { penWidth_ = width; }

private:
    int TopmostAt(POINT screen) const;
    void StartObject(std::unique_ptr<NoteObject> object);
    void TrackCurrent(UINT message, POINT image);
    void AddText(POINT image);
    void AdoptColourTable();
    void ChooseTool(UINT id);
    void Repaint() const;

    NoteList objects_;
    NoteTransform transform_;
    NoteObject* current_ = nullptr;
    COLORREF penColour_ = RGB(0, 0, 0);
    COLORREF fillColour_ = kNoColour;
    LOGFONT font_{};
    HWND view_ = nullptr;
    HWND toolBar_ = nullptr;
    bool active_ = false;
    bool modified_ = false;
    int hoverIndex_ = -1;
    int selectedIndex_ = -1;
    POINT grabImage_{};
    POINT grabPosition_{};
    int32_t penWidth_ = 1;
    DrawTool tool_ = TOOL_SELECT;
    int pictureDepth_ = 24;
};

/*
 * Keeps the draw notes of the picture on show and turns draw commands and pen input into changes
 * to that list. LoadNotes resets all pen and edit state and parses a record; StoreInto writes the
 * list back only when modified_ says it changed. Objects are kept in stored picture pixels, while
 * hit tests and painting go through transform_, the view's mapping to client pixels. current_
 * points into objects_ at the object the pen is shaping, and selectedIndex_ and hoverIndex_ index
 * it for moving and erasing. Each change ends with Repaint.
 */
#include "notes/draw_notes.h"

#include "album/image_entry.h"
#include "notes/draw_colour_dialog.h"
#include "notes/draw_colours.h"
#include "notes/draw_text_dialog.h"
#include "notes/note_line.h"
#include "notes/note_shape.h"
#include "notes/note_text.h"
#include "notes/notes_record.h"
#include "notes/pen_width_dialog.h"
#include "platform/shell/menu_bar.h"
#include "platform/system/resources.h"
#include "platform/window/window.h"
#include "resources/resource_ids.h"

#include <algorithm>

namespace {

constexpr LONG kDefaultFontHeight = 16;

}  // namespace

const NoteSlot* DrawNotesSlot(const ImageEntry& entry)
{
    // The first draw-notes slot that holds data wins.
    for (const NoteSlot& slot : entry.slots)
        if (slot.kind == SLOT_DRAW_NOTES && !slot.IsFree()) return &slot;
    return nullptr;
}

DrawNotes::DrawNotes()
{
    const std::u16string_view face = u"Arial";
    // font_ is value-initialized, so the copied name stays zero-terminated.
    std::copy(face.begin(), face.end(), font_.lfFaceName);
    font_.lfHeight = kDefaultFontHeight;
    font_.lfWeight = FW_NORMAL;
}

bool DrawNotes::LoadNotes(HWND view, const uint8_t* data, size_t length)
{
    view_ = view;
    modified_ = false;
    current_ = nullptr;
    hoverIndex_ = selectedIndex_ = -1;
    objects_.clear();
    // No data means a picture without notes, not a failure.
    if (!data) return true;
    return ReadNotesRecord(data, length, objects_);
}

bool DrawNotes::SaveNotes(std::vector<uint8_t>& out) const { return WriteNotesRecord(objects_, out); }

bool DrawNotes::StoreInto(ImageEntry& entry)
{
    if (!modified_) return true;
    NoteSlot* slot = entry.FindSlot(SLOT_DRAW_NOTES);
    // On any failure modified_ stays set, so a later call tries again.
    if (!slot) return false;
    std::vector<uint8_t> bytes;
    if (!SaveNotes(bytes)) return false;
    // An empty record clears the slot rather than storing zero bytes in it.
    if (bytes.empty()) {
        slot->Clear();
    } else {
        slot->kind = SLOT_DRAW_NOTES;
        slot->data = std::move(bytes);
    }
    modified_ = false;
    return true;
}

void DrawNotes::DrawAll(HDC dc)
{
    for (size_t i = 0; i < objects_.size(); ++i) {
        // The held object and the one marked for erasing are drawn inverted.
        if (int(i) == selectedIndex_ || int(i) == hoverIndex_) objects_[i]->DrawHighlighted(dc, transform_);
        else objects_[i]->Draw(dc, transform_);
    }
}

void DrawNotes::DrawInPicture(HDC dc, SIZE picture, POINT origin)
{
    NoteTransform unscaled;
    unscaled.picture = picture;
    unscaled.imageOrigin = origin;
    // Text remembers where it was drawn on screen, for the pen: drawing it elsewhere must not
    // move that.
    for (const auto& object : objects_) {
        if (object->Kind() == NOTE_TEXT) {
            NoteText& text = static_cast<NoteText&>(*object);
            const RECT shown = text.drawn;
            text.Draw(dc, unscaled);
            text.drawn = shown;
        } else {
            object->Draw(dc, unscaled);
        }
    }
}

void DrawNotes::SetColours(COLORREF pen, COLORREF fill)
{
    penColour_ = pen;
    fillColour_ = fill;
}

void DrawNotes::AttachToolBar(HWND bar, HINSTANCE instance)
{
    toolBar_ = bar;
    if (!bar) return;
    static constexpr UINT kButtons[] = {ID_DRAW_SELECT,    ID_DRAW_ERASE,   ID_DRAW_TEXT,    ID_DRAW_LINE,
                                        ID_DRAW_RECTANGLE, ID_DRAW_ELLIPSE, ID_DRAW_ZOOM_IN, ID_DRAW_COLOUR};
    static constexpr UINT kTips[] = {9101, 9102, 9103, 9104, 9105, 9106, 9109, 9107, 9108};
    std::vector<TBBUTTON> buttons;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        // The ids from ID_DRAW_SELECT to ID_DRAW_ELLIPSE are the tools and form one check group,
        // so checking one unchecks the others; zoom and colour are plain buttons.
        const bool tool = kButtons[i] <= ID_DRAW_ELLIPSE;
        TBBUTTON b{};
        // Bitmap i of the strip belongs to button i; the close button takes the next one, which is
        // why the strip is added with one image more than kButtons has.
        b.iBitmap = int(i);
        b.idCommand = int(kButtons[i]);
        b.fsState = TBSTATE_ENABLED | (kButtons[i] == ID_DRAW_SELECT ? TBSTATE_CHECKED : 0);
        b.fsStyle = tool ? TBSTYLE_CHECKGROUP : TBSTYLE_BUTTON;
        buttons.push_back(b);
    }
    TBBUTTON separator{};
    separator.fsStyle = TBSTYLE_SEP;
    buttons.push_back(separator);
    TBBUTTON close{};
    close.iBitmap = int(std::size(kButtons));
    close.idCommand = int(ID_DRAW_LEAVE);
    close.fsState = TBSTATE_ENABLED;
    buttons.push_back(close);

    // The bar's text button takes the first tip.
    std::vector<std::u16string> tips(1);
    for (UINT id : kTips) {
        WCHAR tip[32] = {};
        LoadString(instance, id, tip, 32);
        tips.emplace_back(tip);
    }
    std::vector<LPCWSTR> pointers;
    for (const std::u16string& t : tips) pointers.push_back(t.c_str());
    CommandBar_AddToolTips(bar, UINT(pointers.size()), pointers.data());
    CommandBar_AddBitmap(bar, instance, int(IDB_DRAW_TOOLBAR), int(std::size(kButtons)) + 1, 16, 16);
    CommandBar_AddButtons(bar, UINT(buttons.size()), buttons.data());
}

bool DrawNotes::TakesCommand(UINT id) const
{
    if (!active_) return false;
    // The draw ids from select to pen width, except zoom, plus the two menu items; ID_DRAW_ENTER
    // and ID_DRAW_LEAVE lie below that range.
    return (id >= ID_DRAW_SELECT && id <= ID_DRAW_PEN_WIDTH && id != ID_DRAW_ZOOM_IN) ||
           id == ID_DRAW_MENU_CLEAR_ALL || id == ID_DRAW_MENU_PEN_WIDTH;
}

void DrawNotes::DrawCommand(UINT id)
{
    // Every command drops the selection first, even one that then returns unhandled.
    selectedIndex_ = -1;
    switch (id) {
    case ID_DRAW_ENTER:
        tool_ = TOOL_SELECT;
        active_ = true;
        // The picture's depth may differ from the last one, so the current colours are mapped into
        // its table.
        AdoptColourTable();
        break;
    case ID_DRAW_LEAVE:
        tool_ = TOOL_SELECT;
        active_ = false;
        // With the bar forgotten, ChooseTool sends no button states until AttachToolBar is called
        // again.
        toolBar_ = nullptr;
        current_ = nullptr;
        hoverIndex_ = -1;
        break;
    case ID_DRAW_SELECT:
    case ID_DRAW_ERASE:
    case ID_DRAW_TEXT:
    case ID_DRAW_LINE:
    case ID_DRAW_RECTANGLE:
    case ID_DRAW_ELLIPSE: ChooseTool(id); break;
    case ID_DRAW_CLEAR_ALL:
    case ID_DRAW_MENU_CLEAR_ALL:
        objects_.clear();
        current_ = nullptr;
        hoverIndex_ = -1;
        // Clearing counts as a change, so StoreInto later writes the now empty list.
        modified_ = true;
        break;
    case ID_DRAW_COLOUR: {
        const std::vector<COLORREF> table = DrawColourTable(pictureDepth_);
        // The colours change through the references only when the dialog ends with OK.
        ChooseDrawColours(view_, table, penColour_, fillColour_);
        break;
    }
    case ID_DRAW_PEN_WIDTH:
    case ID_DRAW_MENU_PEN_WIDTH: ChoosePenWidth(view_, penWidth_); break;
    default: return;
    }
    Repaint();
}

// The tool's button shows it checked, whoever chose it (a button, a key, a script).
void DrawNotes::ChooseTool(UINT id)
{
    switch (id) {
    case ID_DRAW_ERASE: tool_ = TOOL_ERASE; break;
    case ID_DRAW_TEXT: tool_ = TOOL_TEXT; break;
    case ID_DRAW_LINE: tool_ = TOOL_LINE; break;
    case ID_DRAW_RECTANGLE: tool_ = TOOL_RECTANGLE; break;
    case ID_DRAW_ELLIPSE: tool_ = TOOL_ELLIPSE; break;
    default: tool_ = TOOL_SELECT; break;
    }
    if (!toolBar_) return;
    for (UINT button : {ID_DRAW_SELECT, ID_DRAW_ERASE, ID_DRAW_TEXT, ID_DRAW_LINE, ID_DRAW_RECTANGLE, ID_DRAW_ELLIPSE})
        SendMessage(toolBar_, TB_CHECKBUTTON, button, MAKELPARAM(button == id, 0));
}

// Colours chosen for a colour picture become their nearest offer on a 1-bit one: black.
void DrawNotes::AdoptColourTable()
{
    const std::vector<COLORREF> table = DrawColourTable(pictureDepth_);
    // FindDrawColour gives index 1 for a colour the table lacks, so such a colour becomes entry 1.
    penColour_ = table[size_t(FindDrawColour(table, penColour_))];
    fillColour_ = table[size_t(FindDrawColour(table, fillColour_))];
}

int DrawNotes::TopmostAt(POINT screen) const
{
    // Searching from the end finds the object drawn last, which lies on top.
    for (size_t i = objects_.size(); i-- > 0;)
        if (objects_[i]->HitTest(screen, transform_)) return int(i);
    return -1;
}

void DrawNotes::StartObject(std::unique_ptr<NoteObject> object)
{
    // The object joins the list at once, so it is drawn while it is still being shaped.
    modified_ = true;
    current_ = object.get();
    objects_.push_back(std::move(object));
}

void DrawNotes::TrackCurrent(UINT message, POINT image)
{
    current_->Track(message, image);
    // A stroke too long for one record goes on as a new line from where it stopped.
    if (current_->Kind() == NOTE_LINE && message != WM_LBUTTONUP) {
        NoteLine& line = static_cast<NoteLine&>(*current_);
        if (line.IsFull()) {
            // The last point is taken before Finish makes the points relative; it starts the next
            // line so the stroke stays joined.
            const POINT last = line.points.back();
            line.Finish();
            auto next = std::make_unique<NoteLine>(line.penColour, line.fillColour, line.penWidth);
            next->points.push_back(last);
            StartObject(std::move(next));
        }
    }
}

void DrawNotes::AddText(POINT image)
{
    LOGFONT font = font_;
    std::u16string text;
    // A cancelled dialog or empty text adds nothing and keeps the font as it was.
    if (!RunDrawTextDialog(view_, font, text) || text.empty()) return;
    font_ = font;
    auto note = std::make_unique<NoteText>(font, penColour_, std::move(text));
    note->position = image;
    objects_.push_back(std::move(note));
    modified_ = true;
}

bool DrawNotes::PenInput(UINT message, POINT point)
{
    const POINT image = transform_.ToImage(point);
    // Widths are kept in picture pixels, so that a line looks as wide as drawn at any zoom.
    const int32_t width = int32_t(float(penWidth_) / (transform_.scale > 0.0f ? transform_.scale : 1.0f));
    if (message == WM_LBUTTONDOWN) {
        switch (tool_) {
        // Line and shape tools create the object here and then fall through to the current_
        // branch, which tracks this same pen-down.
        case TOOL_LINE: StartObject(std::make_unique<NoteLine>(penColour_, fillColour_, width)); break;
        case TOOL_RECTANGLE:
        case TOOL_ELLIPSE:
            StartObject(std::make_unique<NoteShape>(NoteKind(tool_), penColour_, fillColour_, width));
            break;
        case TOOL_TEXT:
            AddText(image);
            Repaint();
            return true;
        case TOOL_ERASE:
            // Pen down only marks the object under the pen; erasing happens on pen up.
            hoverIndex_ = TopmostAt(point);
            Repaint();
            return true;
        case TOOL_SELECT:
            selectedIndex_ = TopmostAt(point);
            // Nothing under the pen: false lets the view pan.
            if (selectedIndex_ < 0) return false;
            grabImage_ = image;
            grabPosition_ = objects_[size_t(selectedIndex_)]->position;
            // Capture keeps the move and up messages coming while the pen is outside the view.
            SetCapture(view_);
            Repaint();
            return true;
        }
    }
    if (current_) {
        TrackCurrent(message, image);
        // The view holds the capture until the stroke ends on pen up.
        if (message == WM_LBUTTONDOWN) SetCapture(view_);
        if (message == WM_LBUTTONUP) {
            ReleaseCapture();
            hoverIndex_ = -1;
            current_ = nullptr;
        }
        Repaint();
        return true;
    }
    if (tool_ == TOOL_ERASE && message == WM_LBUTTONUP) {
        // The object under the pen at lift-off is erased, which need not be the one marked at pen
        // down.
        const int hit = TopmostAt(point);
        if (hit >= 0) {
            objects_.erase(objects_.begin() + hit);
            modified_ = true;
        }
        hoverIndex_ = -1;
        Repaint();
    }
    if (tool_ == TOOL_SELECT && selectedIndex_ >= 0) {
        if (message == WM_MOUSEMOVE) {
            NoteObject& held = *objects_[size_t(selectedIndex_)];
            // Example: grabbed at (100,50) with the object at (10,10), a move to (130,40) puts it
            // at (40,0).
            held.position = POINT{grabPosition_.x + image.x - grabImage_.x, grabPosition_.y + image.y - grabImage_.y};
            modified_ = true;
        } else if (message == WM_LBUTTONUP) {
            selectedIndex_ = -1;
            ReleaseCapture();
        }
        Repaint();
        return true;
    }
    // Select-tool input with no held object returns false so the view pans; the other tools keep
    // the pen.
    return tool_ != TOOL_SELECT;
}

void DrawNotes::Repaint() const
{
    if (!view_) return;
    // FALSE leaves the background unerased; UpdateWindow paints at once instead of waiting for the
    // message queue.
    InvalidateRect(view_, nullptr, FALSE);
    UpdateWindow(view_);
}

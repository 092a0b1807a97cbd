/*
 * Runs the picture view's state. SetEntry and ShowMessage pick what is shown and reset per-picture
 * state. Layout then turns the view state kept in the entry into source_ and destination_, stores
 * any change back into the entry and repaints at once. Painting, the draw notes' transform and the
 * external monitors all use those two rectangles, so each change of zoom, rotation or page ends in
 * Layout when a repaint is asked for. Page and zoom-rectangle commands are taken before the frame
 * sees them, and in draw mode pen input reaches the notes before it pans the picture.
 */
#include "view/picture_view.h"

#include "adjust/contrast_brightness.h"
#include "album/image_entry.h"
#include "album/image_list.h"
#include "album/loader_messages.h"
#include "album/thumbnail_loader.h"
#include "app/private_messages.h"
#include "imaging/codec_registry.h"
#include "imaging/frame_source.h"
#include "imaging/image_error.h"
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"

#include <algorithm>

namespace {

// Pages of a multi-page picture through the frame buttons of the video bar.
constexpr UINT ID_FIRST_FRAME = 30092;
constexpr UINT ID_PREVIOUS_FRAME = 30093;
constexpr UINT ID_NEXT_FRAME = 30094;
constexpr UINT ID_LAST_FRAME_BUTTON = 30095;
constexpr UINT ID_PREVIOUS_PAGE = 17044;
constexpr UINT ID_NEXT_PAGE = 17045;
constexpr UINT ID_ZOOM_IN = 17008;
constexpr UINT ID_ZOOM_RECT_SMALL = 17320;
constexpr UINT ID_ZOOM_RECT_MEDIUM = 17321;
constexpr UINT ID_ZOOM_RECT_LARGE = 17322;
// A delta larger than any page count, which ChangePage clamps. With 5 pages, index 2 plus 1000000
// becomes page 4, and minus it becomes page 0.
constexpr int kAllPages = 1000000;

// PreFilterCommand reaches this only with the zoom-rectangle commands, so any id other than small
// or medium means the large one.
float ZoomRectFraction(UINT id)
{
    switch (id) {
    case ID_ZOOM_RECT_SMALL: return 0.2f;
    case ID_ZOOM_RECT_MEDIUM: return 0.4f;
    default: return 0.7f;
    }
}

}  // namespace

PictureView::PictureView(CodecRegistry& codecs) : codecs_(codecs) {}

PictureView::~PictureView()
{
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
    if (messageFont_) DeleteObject(messageFont_);
}

BOOL PictureView::CreateView(HINSTANCE instance, HWND parent, HWND frame, UINT id)
{
    frame_ = frame;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Window::SharedWindowProcedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kPictureViewClass;
    RegisterClass(&wc);  // already registered by an earlier view: fine
    const RECT area{0, 0, 0, 0};
    return Create(kPictureViewClass, WS_CHILD | WS_VISIBLE, &area, instance, parent, id);
}

int PictureView::OnCreate(CREATESTRUCT*)
{
    SetBackgroundColour(RGB(255, 255, 255));
    // Without memory for it the view still works; it then shows only its erased background.
    backBuffer_.Create(ScreenWidth(), ScreenHeight());
    GetClientRect(window_, &client_);
    return 0;
}

bool PictureView::HasImage() const { return entry_ && entry_->image && entry_->image->image.bits; }

SIZE PictureView::PictureSize() const
{
    // A multi-page picture changes size with its page, so the image decides while it is there.
    if (HasImage()) return SIZE{ImageWidth(entry_->image->image), ImageHeight(entry_->image->image)};
    // Reached only with an entry shown; ChangePage keeps this stored size in step with the current
    // page.
    return SIZE{entry_->width, entry_->height};
}

ViewState PictureView::StateOfEntry() const
{
    // StateOfEntry and StoreState copy the same five fields both ways, so the layout functions
    // work on a ViewState and the result lands back in the entry.
    return ViewState{entry_->scrollX, entry_->scrollY, entry_->viewFlags, entry_->zoom, entry_->rotation};
}

void PictureView::StoreState(const ViewState& state)
{
    entry_->scrollX = state.scrollX;
    entry_->scrollY = state.scrollY;
    entry_->viewFlags = state.flags;
    entry_->zoom = state.zoom;
    entry_->rotation = state.rotation;
}

void PictureView::SwitchMenuBar()
{
    UINT bar = MENUBAR_IMAGE;
    if (HasImage()) {
        const DibImage& image = entry_->image->image;
        if (image.frameSource && image.frameSource->frameCount > 1) {
            bar = MENUBAR_VIDEO;
        } else if (image.frameLoader && image.frameCount >= 2) {
            bar = MENUBAR_VIDEO;
            pagesAsFrames_ = true;
        }
    }
    if (frame_) SendMessage(frame_, MSG_SET_MENUBAR, bar, 0);
}

void PictureView::KeepDrawnNotes()
{
    if (entry_ && notes_.IsActive()) notes_.StoreInto(*entry_);
}

void PictureView::LoadEntryNotes()
{
    // A missing slot still loads empty notes, so the previous picture's notes do not stay on
    // screen.
    const NoteSlot* slot = entry_ ? DrawNotesSlot(*entry_) : nullptr;
    if (slot) notes_.LoadNotes(window_, slot->data.data(), slot->data.size());
    else notes_.LoadNotes(window_, nullptr, 0);
}

void PictureView::SetNotesTransform()
{
    NoteTransform transform;
    if (entry_) {
        transform.screenOrigin = POINT{destination_.left, destination_.top};
        transform.imageOrigin = POINT{source_.left, source_.top};
        transform.scale = entry_->zoom;
        transform.rotation = entry_->rotation;
        transform.picture = PictureSize();
    }
    notes_.SetTransform(transform);
}

void PictureView::SetEntry(ImageEntry* entry, bool repaint)
{
    // Notes are kept before entry_ changes; afterwards they would be stored into the new entry.
    KeepDrawnNotes();
    playState_ = 0;
    pageIndex_ = 0;
    messageCode_ = 0;
    userZoom_ = userRotation_ = pagesAsFrames_ = false;
    zoomRect_ = ZoomRectState{};
    // An entry without decoded bits is treated as none, the same as null.
    entry_ = entry && entry->image && entry->image->image.bits ? entry : nullptr;
    // Contrast and brightness belong to the picture they were set on: another one starts
    // unadjusted. The same picture shown again (reloaded with new settings) keeps them.
    const uint64_t serial = entry_ ? entry_->Serial() : 0;
    // A picture reloaded while the message was Loading keeps its adjustments, because ShowMessage
    // left adjustedSerial_ at that picture's serial.
    if (serial != adjustedSerial_) ResetContrastBrightness();
    adjustedSerial_ = serial;
    LoadEntryNotes();
    SwitchMenuBar();
    if (repaint) Layout();
}

void PictureView::ShowMessage(int32_t code, bool repaint)
{
    KeepDrawnNotes();
    playState_ = 0;
    entry_ = nullptr;
    LoadEntryNotes();
    messageCode_ = code;
    // While a picture loads the view does not know yet whether it is the one adjusted; an
    // error means another picture.
    if (code != kMessageLoading) adjustedSerial_ = 0;
    pageIndex_ = 0;
    pagesAsFrames_ = false;
    zoomRect_ = ZoomRectState{};
    // A message never pages or plays, so the image bar is set directly.
    if (frame_) SendMessage(frame_, MSG_SET_MENUBAR, MENUBAR_IMAGE, 0);
    if (repaint) Layout();
}

bool PictureView::Layout()
{
    GetClientRect(window_, &client_);
    if (entry_) {
        // LayoutPicture may change the state, for example to a fitted zoom, which is why the state
        // is stored back before the rectangles are kept.
        ViewState state = StateOfEntry();
        const ViewPlacement placement = LayoutPicture(state, PictureSize(), ClientSize());
        StoreState(state);
        source_ = placement.source;
        destination_ = placement.destination;
        destinationOnScreen_ = destination_;
        // The rectangle's two corners are mapped as two POINTs to screen coordinates.
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&destinationOnScreen_), 2);
    } else {
        source_ = destination_ = destinationOnScreen_ = RECT{};
    }
    SetNotesTransform();
    // Invalidating with erase and then calling UpdateWindow paints at once, before Layout returns;
    // WM_ERASEBKGND below skips the erase while a zoom is set.
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    return entry_ != nullptr;
}

BOOL PictureView::SetZoom(float zoom, bool repaint)
{
    if (!HasImage()) return FALSE;
    userZoom_ = zoom != kZoomFit;
    ViewState state = StateOfEntry();
    // Centring uses source_ from the last Layout, so the zoom stays centred on the part in view
    // only if that layout is current.
    SetZoomCentred(state, zoom, source_, ClientSize());
    StoreState(state);
    if (repaint) Layout();
    return TRUE;
}

void PictureView::Rotate(int32_t angle, bool repaint)
{
    if (!entry_) return;
    ViewState state = StateOfEntry();
    // -1 sets auto-rotate and turns the picture to fit the window; any other angle is a user
    // rotation added to the current one.
    if (angle == -1) {
        userRotation_ = false;
        state.flags |= VIEW_AUTO_ROTATE;
        ApplyRotateToFit(state, PictureSize(), ClientSize());
    } else {
        userRotation_ = true;
        RotateBy(state, angle);
    }
    StoreState(state);
    if (repaint) Layout();
}

void PictureView::SetBackgroundColour(COLORREF colour)
{
    background_ = colour;
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
    backgroundBrush_ = CreateSolidBrush(colour);
}

void PictureView::ShowZoomRect(float fraction)
{
    if (!HasImage()) return;
    const RECT rect = ZoomRectangle(ClientSize(), fraction);
    if (rect.right <= rect.left) return;  // a window too small to hold one
    zoomRect_ = ZoomRectState{true, false, rect};
    InvalidateRect(window_, nullptr, FALSE);
}

bool PictureView::ChangePage(int delta)
{
    if (!pagesAsFrames_ || !HasImage()) return false;
    LoadedImage& loaded = *entry_->image;
    const int32_t pages = loaded.image.frameCount;
    if (pages <= 1) return false;
    // Widening to 64 bits keeps pageIndex_ plus kAllPages from overflowing before the clamp. For
    // example, 3 pages at index 1 with delta -1000000 give page 0.
    pageIndex_ = int32_t(std::clamp<int64_t>(int64_t(pageIndex_) + delta, 0, pages - 1));
    Layout();
    // The codec library runs one load at a time, and the loader may be decoding: it stops
    // first and goes on afterwards.
    const bool loaderRan = loader_ && loader_->IsRunning();
    if (loader_) loader_->Stop();
    int32_t error = LoadImageFrame(loaded, pageIndex_);
    if (error != IMGERR_OK) {
        ImageEntry* entry = entry_;
        ShowMessage(error, true);
        // On failure the error is shown, page 0 is decoded again and the entry is shown anew.
        // SetEntry resets pageIndex_, and because ShowMessage cleared adjustedSerial_, contrast
        // and brightness are reset too.
        LoadImageFrame(loaded, 0);
        SetEntry(entry, true);
    } else {
        // The entry's stored depth and size follow the decoded page, so PictureSize's fallback
        // matches it.
        entry_->bitsPerPixel = uint8_t(ImageBitsPerPixel(loaded.image));
        entry_->width = ImageWidth(loaded.image);
        entry_->height = ImageHeight(loaded.image);
        Layout();
    }
    if (loaderRan) loader_->Start();
    return error == IMGERR_OK;
}

bool PictureView::TakesCommand(UINT id) const
{
    // The notes' own commands come first; the draw-mode zoom-in is taken only while draw mode is
    // active.
    if (notes_.TakesCommand(id) || (notes_.IsActive() && id == ID_DRAW_ZOOM_IN)) return true;
    switch (id) {
    case ID_PREVIOUS_PAGE:
    case ID_NEXT_PAGE:
    case ID_ZOOM_RECT_SMALL:
    case ID_ZOOM_RECT_MEDIUM:
    case ID_ZOOM_RECT_LARGE: return true;
    // Frame buttons belong to the view only while pages are shown as frames; otherwise they are
    // left to the frame.
    default: return pagesAsFrames_ && id >= ID_FIRST_FRAME && id <= ID_LAST_FRAME_BUTTON;
    }
}

bool PictureView::PreFilterCommand(UINT id)
{
    if (!TakesCommand(id)) return false;
    if (notes_.TakesCommand(id)) {
        notes_.DrawCommand(id);
        return true;
    }
    switch (id) {
    // frame_ receives the ordinary zoom-in command, so zooming from draw mode takes the same path
    // as the menu.
    case ID_DRAW_ZOOM_IN: SendMessage(frame_, WM_COMMAND, ID_ZOOM_IN, 0); break;
    case ID_PREVIOUS_PAGE:
    case ID_PREVIOUS_FRAME: ChangePage(-1); break;
    case ID_NEXT_PAGE:
    case ID_NEXT_FRAME: ChangePage(1); break;
    case ID_FIRST_FRAME: ChangePage(-kAllPages); break;
    case ID_LAST_FRAME_BUTTON: ChangePage(kAllPages); break;
    default: ShowZoomRect(ZoomRectFraction(id)); break;
    }
    return true;
}

int PictureView::QueryCommandState(UINT id) const
{
    // pages is false without a decoded multi-page picture, and lastPage is then 0, so frameCount
    // is read only when an image is there.
    const bool pages = pagesAsFrames_ && HasImage();
    const int32_t lastPage = pages ? entry_->image->image.frameCount - 1 : 0;
    switch (id) {
    case ID_PREVIOUS_PAGE: return pages && pageIndex_ > 0;
    case ID_NEXT_PAGE: return pages && pageIndex_ < lastPage;
    case ID_FIRST_FRAME:
    // Without pages, the frame buttons return -1 and leave their state to others, while the page
    // commands return 0.
    case ID_PREVIOUS_FRAME: return pages ? pageIndex_ > 0 : -1;
    case ID_NEXT_FRAME:
    case ID_LAST_FRAME_BUTTON: return pages ? pageIndex_ < lastPage : -1;
    case ID_CONTRAST_BRIGHTNESS: return HasImage();
    // The window-level command is offered only while no clip plays.
    case ID_WINDOW_LEVEL: return HasImage() && playState_ == 0;
    default: return -1;
    }
}

LRESULT PictureView::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // In draw mode the notes take the pen first (a double-tap is just another pen down there);
    // what they leave pans the picture.
    if (notes_.IsActive() && !zoomRect_.shown) {
        const UINT pen = message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message;
        if ((pen == WM_LBUTTONDOWN || pen == WM_MOUSEMOVE || pen == WM_LBUTTONUP) && notes_.PenInput(pen, point))
            return 0;
        // In draw mode, a double-tap the notes did not take is still swallowed, so it never
        // reaches the frame as full screen.
        if (message == WM_LBUTTONDBLCLK) return 0;
    }
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND:
        // The back buffer covers the whole window; erasing first would only flicker.
        if (entry_ && entry_->zoom != 0.0f) return 1;
        break;
    case WM_SIZE: OnSize(); return 0;
    case WM_LBUTTONDOWN: OnPenDown(point); return 0;
    case WM_MOUSEMOVE: OnPenMove(point); return 0;
    case WM_LBUTTONUP: OnPenUp(); return 0;
    case WM_CAPTURECHANGED: EndDragging(); return 0;
    case WM_TIMER:
        if (wParam == kHoldTimer) OnHoldTimer();
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double-tap is the frame's (full screen), except while a zoom rectangle is up.
        if (!zoomRect_.shown) return SendMessage(GetParent(window_), message, wParam, lParam);
        return 0;
    case MSG_VIEW_RELAYOUT:
        // A picture that was loading is now there: the frame shows the current entry again.
        if (!entry_ && messageCode_ == kMessageLoading && frame_) PostMessage(frame_, MSG_NAVIGATE, NAV_STAY, 0);
        else Layout();
        return 0;
    default: break;
    }
    return Window::WindowProcedure(message, wParam, lParam);
}

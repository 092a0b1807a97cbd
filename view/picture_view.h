// The child window that shows the current entry of the image list. Its view state (zoom, fit,
// rotation, offsets) lives in the entry, so every picture comes back as it was last seen; the
// view lays it out (view_geometry.h), paints it through its back buffer, pans it with the pen,
// zooms into a rectangle and offers the Image menu on tap-and-hold.
#pragma once

#include "framework/window.h"
#include "notes/draw_notes.h"
#include "view/back_buffer.h"
#include "view/external_output.h"
#include "view/view_geometry.h"

#include <cstdint>

class ImageEntry;
class ThumbnailLoader;
struct CodecRegistry;

constexpr const char16_t* kPictureViewClass = u"QUORVANE_PICTURE_VIEW";
// ShowMessage's code for "Loading...".
constexpr int32_t kMessageLoading = -1;
// Holding the pen this long opens the Image menu.
constexpr UINT_PTR kHoldTimer = 125;
constexpr UINT kHoldMs = 400;

class PictureView : public Window {
public:
    explicit PictureView(CodecRegistry& codecs);
    ~PictureView() override;

    // Registers the class and creates the view as child `id` of `parent`; `frame` gets the
    // menu-bar switches, the double-taps' full-screen command and the Image menu's commands.
    BOOL CreateView(HINSTANCE instance, HWND parent, HWND frame, UINT id);
    // The loader whose lock guards the entries and which a page change stops first.
    void SetLoader(ThumbnailLoader* loader) { loader_ = loader; }

    // Shows `entry` (null: nothing) with its stored view state.
    void SetEntry(ImageEntry* entry, bool repaint);
    // Shows no picture but "Loading..." (code -1) or the message of a load error (code > 0).
    void ShowMessage(int32_t code, bool repaint);
    // 0 when no picture is shown. kZoomFit asks for the fitted zoom.
    BOOL SetZoom(float zoom, bool repaint);
    // 90, 180 or 270 degrees more, or -1 to turn the picture along the window.
    void Rotate(int32_t angle, bool repaint);
    // Lays the picture out again and repaints; whether a picture is shown.
    bool Layout();
    void SetBackgroundColour(COLORREF colour);
    // Pages of a multi-page picture; whether a page was shown.
    bool ChangePage(int delta);
    // Shows the zoom rectangle of `fraction` of the window; a tap inside zooms into it.
    void ShowZoomRect(float fraction);

    // The commands the view takes before the frame: pages and zoom rectangles.
    bool TakesCommand(UINT id) const;
    // Runs such a command; true when it was one.
    bool PreFilterCommand(UINT id);
    // The view's own command-state rules: 1, 0, or -1 for no opinion.
    int QueryCommandState(UINT id) const;

    ImageEntry* Entry() const { return entry_; }
    // The shown picture's draw notes and draw mode.
    DrawNotes& Notes() { return notes_; }
    const DrawNotes& Notes() const { return notes_; }
    // The VGA monitors every paint also draws on.
    ExternalOutput& External() { return external_; }
    // `image` (the shown picture, or a clip's frame of the same size) on the open monitors, as
    // the view shows its part.
    void CopyToMonitors(const DibImage& image);
    // An entry with a decoded picture is shown.
    bool HasImage() const;
    // 0 stopped, 1 playing, -1 and -2 stopping. The video player keeps it.
    int PlayState() const { return playState_; }
    void SetPlayState(int state) { playState_ = state; }
    // A clip drawn straight to the display is playing: the view leaves the picture to it.
    bool DirectClipPlaying() const;
    int32_t MessageCode() const { return messageCode_; }
    const RECT& Destination() const { return destination_; }
    const RECT& Source() const { return source_; }
    bool InZoomRectMode() const { return zoomRect_.shown; }

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* createParameters) override;

private:
    struct ZoomRectState {
        bool shown = false;
        bool armed = false;  // a tap inside, not moved yet
        RECT rect{};
    };
    struct DragState {
        bool armed = false;
        bool dragging = false;
        bool holdTimer = false;
        POINT down{};
        POINT last{};
        POINT remembered{};  // the offsets last laid out
    };

    SIZE ClientSize() const { return SIZE{client_.right - client_.left, client_.bottom - client_.top}; }
    SIZE PictureSize() const;
    ViewState StateOfEntry() const;
    void StoreState(const ViewState& state);
    void SwitchMenuBar();
    // In draw mode, changed notes go into their entry before another picture (or the same one
    // again) replaces them.
    void KeepDrawnNotes();
    void LoadEntryNotes();
    void SetNotesTransform();

    // picture_view_paint.cpp
    void Paint();
    void PaintPicture(HDC dc);
    void PaintMargins(HDC dc);
    void PaintMessage(HDC dc);
    HFONT MessageFont();

    // picture_view_pen.cpp
    void OnPenDown(POINT point);
    void OnPenMove(POINT point);
    void OnPenUp();
    void OnHoldTimer();
    void EndDragging();
    void OnSize();

    CodecRegistry& codecs_;
    ThumbnailLoader* loader_ = nullptr;
    HWND frame_ = nullptr;
    ImageEntry* entry_ = nullptr;
    COLORREF background_ = RGB(255, 255, 255);
    HBRUSH backgroundBrush_ = nullptr;
    HFONT messageFont_ = nullptr;
    RECT client_{};
    RECT destination_{};
    RECT destinationOnScreen_{};
    bool pagesAsFrames_ = false;
    bool userZoom_ = false;
    bool userRotation_ = false;
    int playState_ = 0;
    int32_t messageCode_ = 0;
    int32_t pageIndex_ = 0;
    uint64_t adjustedSerial_ = 0;  // the entry contrast and brightness were last kept for
    RECT source_{};
    BackBuffer backBuffer_;
    DrawNotes notes_;
    ExternalOutput external_;
    ZoomRectState zoomRect_;
    DragState drag_;
};

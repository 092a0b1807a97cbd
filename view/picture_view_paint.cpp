// Painting of the picture view: the picture through the back buffer in one transfer, or the
// view's message (loading, or why a picture could not be shown).
#include "album/image_entry.h"
#include "album/thumbnail_loader.h"
#include "imaging/frame_source.h"
#include "imaging/image_error.h"
#include "platform/gdi/gdi.h"
#include "platform/system/resources.h"
#include "resources/resource_ids.h"
#include "view/picture_view.h"
#include "view/view_geometry.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kMessageBitmapWidth = 32;
constexpr int kMessageBitmapHeight = 38;
constexpr int kMessageMargin = 5;
constexpr int kMessageFontHeight = -9;
constexpr UINT IDS_LOADING = 21336;
constexpr COLORREF kMessageColour = RGB(255, 0, 0);

}  // namespace

void PictureView::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    // Without an entry only a message is drawn; with a zoom of 0, nothing is painted here.
    if (!entry_) PaintMessage(dc);
    // A clip drawn straight to the display owns the picture's rectangle, unless its frames go to
    // a monitor instead.
    else if (DirectClipPlaying() && !external_.TakesClipFrames()) PaintMargins(dc);
    else if (entry_->zoom != 0.0f) PaintPicture(dc);
    EndPaint(window_, &paint);
}

void PictureView::PaintPicture(HDC dc)
{
    if (!backBuffer_.Exists()) return;
    {
        // The loader writes its results into the entries under this lock.
        std::optional<WorkerThread::Lock> lock;
        // The lock is held only while the image bits are read; its scope closes before the notes
        // are drawn and the buffer is transferred to the window.
        if (loader_) lock.emplace(loader_->Thread());
        const DibImage& image = entry_->image->image;
        backBuffer_.SetRotation(entry_->rotation);
        backBuffer_.FillMargins(background_, destination_, client_);
        backBuffer_.DrawImage(destination_.left, destination_.top, destination_.right - destination_.left,
                              destination_.bottom - destination_.top, source_.left, source_.top,
                              source_.right - source_.left, image.header, image.bits);
        // While a clip draws directly, the picture is not sent to the monitors from here.
        if (!DirectClipPlaying()) CopyToMonitors(image);
    }
    HDC memory = backBuffer_.MemoryDC();
    // Notes and the zoom rectangle go onto the buffer after the picture, so they lie over it and
    // reach the window in the same transfer.
    notes_.DrawAll(memory);
    if (zoomRect_.shown) DrawFocusRect(memory, &zoomRect_.rect);
    // One transfer, cut to the buffer: a window larger than the screen gets background beyond it.
    const int width = std::min<int>(client_.right, backBuffer_.Width());
    const int height = std::min<int>(client_.bottom, backBuffer_.Height());
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    if (client_.right > width) {
        const RECT right{width, 0, client_.right, client_.bottom};
        FillRect(dc, &right, backgroundBrush_);
    }
    if (client_.bottom > height) {
        // The strip below stops at width, because the right strip already covers the full height.
        const RECT below{0, height, width, client_.bottom};
        FillRect(dc, &below, backgroundBrush_);
    }
}

void PictureView::PaintMargins(HDC dc)
{
    // Empty or inverted margins are skipped.
    for (const RECT& margin : MarginsAround(destination_, client_))
        if (margin.right > margin.left && margin.bottom > margin.top) FillRect(dc, &margin, backgroundBrush_);
}

void PictureView::CopyToMonitors(const DibImage& image)
{
    if (entry_) external_.Copy(image, source_, destination_, ClientSize(), entry_->rotation);
}

bool PictureView::DirectClipPlaying() const
{
    const FrameSource* source = entry_ && entry_->image ? entry_->image->image.frameSource : nullptr;
    // Only state 1 counts; during the stopping states -1 and -2 the view paints the picture again.
    return playState_ == 1 && source && source->DrawsDirectly();
}

HFONT PictureView::MessageFont()
{
    // The font is created on first use and kept; the destructor deletes it.
    if (!messageFont_) {
        LOGFONT font{};
        if (!GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font)) {
            const std::u16string_view face = u"MS Sans Serif";
            // The initialiser zeroed lfFaceName, so the copied name stays terminated.
            std::copy(face.begin(), face.end(), font.lfFaceName);
        }
        // A negative height asks GDI for that character height rather than a cell height.
        font.lfHeight = kMessageFontHeight;
        messageFont_ = CreateFontIndirect(&font);
    }
    return messageFont_;
}

void PictureView::PaintMessage(HDC dc)
{
    if (messageCode_ == 0) return;
    const int width = client_.right - client_.left, height = client_.bottom - client_.top;
    // The bitmap is loaded, centred and deleted on each paint; if it fails to load, only the text
    // is drawn.
    if (HBITMAP picture = LoadBitmap(instance_, messageCode_ == kMessageLoading ? IDB_LOADING : IDB_LOAD_FAILED)) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, picture);
        BitBlt(dc, (width - kMessageBitmapWidth) / 2, (height - kMessageBitmapHeight) / 2, kMessageBitmapWidth,
               kMessageBitmapHeight, memory, 0, 0, SRCCOPY);
        // The previous bitmap goes back into the memory DC before the DC and the loaded bitmap are
        // deleted.
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(picture);
    }
    WCHAR loading[64] = {};
    if (messageCode_ == kMessageLoading) LoadString(instance_, IDS_LOADING, loading, 64);
    const WCHAR* text = messageCode_ == kMessageLoading ? loading : ImageErrorMessage(messageCode_);
    // The text starts below the bitmap: for a 320-high view, (320 + 38) / 2 + 5 = 184.
    RECT area{kMessageMargin, (height + kMessageBitmapHeight) / 2 + kMessageMargin, width - kMessageMargin, height};
    HGDIOBJ previousFont = SelectObject(dc, MessageFont());
    SetTextColor(dc, kMessageColour);
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, -1, &area, DT_CENTER | DT_WORDBREAK);
    // The cached font is deselected but not deleted.
    SelectObject(dc, previousFont);
}

// Painting the thumbnail strip: only the cells in the update region, each a raised button (the
// current one filled dark blue) with its thumbnail or card centred in its top square.
#include "album/thumbnail_strip.h"

#include "imaging/frame_source.h"
#include "platform/gdi/gdi.h"
#include "platform/system/resources.h"
#include "imaging/wide_text.h"
#include "platform/gdi/region.h"

#include <algorithm>
#include <cstdio>

namespace {

// The current cell is filled with this colour instead of being drawn as a raised button, and its
// text turns white so that it stays readable on the dark fill.
constexpr COLORREF kCurrentCellColour = RGB(0, 0, 100);
constexpr COLORREF kCurrentTextColour = RGB(255, 255, 255);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
// A negative LOGFONT height asks GDI for a character height of 9 logical units rather than a cell
// height.
constexpr LONG kFontHeight = -9;
// File names are drawn in a band this high at the bottom of the cell, below the picture square.
constexpr int kNameLineHeight = 12;
constexpr int kNumberLeft = 12;
constexpr int kNumberTop = 4;
constexpr int kExpandButtonMargin = 2;
constexpr UINT IDS_LOADING = 21336;

// The strip's pictures, by slot.
enum Picture { PICTURE_FAILED, PICTURE_PLACEHOLDER, PICTURE_MEDIA_CLIP, PICTURE_SOUND, PICTURE_EXPAND };
// Bitmap resource identifiers indexed by the Picture enum, so their order must follow the enum's
// order.
constexpr UINT kPictureIds[] = {9001, 9004, 17452, 17453, 17454};

// Starts from the stock system font's description so that only the size changes; if GetObject
// fails, the zeroed LOGFONT gets a fallback face name. A width of 0 lets GDI choose the width that
// matches the height.
HFONT MakeCellFont()
{
    LOGFONT font{};
    if (!GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font))
        CopyWide(font.lfFaceName, LF_FACESIZE, u"MS Sans Serif");
    font.lfHeight = kFontHeight;
    font.lfWidth = 0;
    return CreateFontIndirect(&font);
}

// Cuts at the last dot, so "a.b.jpg" becomes "a.b", a name without a dot is returned whole, and
// ".x" becomes empty.
std::u16string_view WithoutExtension(std::u16string_view name)
{
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? name : name.substr(0, dot);
}

// Compares only what follows the last dot, ignoring case: "Clip.WMV" matches "wmv", while
// "clip.wmv.txt" does not.
bool HasExtension(std::u16string_view name, std::u16string_view extension)
{
    const size_t dot = name.rfind(u'.');
    return dot != std::u16string_view::npos && EqualNoCase(name.substr(dot + 1), extension);
}

// A clip played by the media-player control or an MP3 file has no picture of its own worth a
// thumbnail: the strip shows what kind of file it is instead.
int MediaPicture(const ImageEntry& entry)
{
    // Only an entry whose frame source reports more than one frame qualifies; a single-frame or
    // undecoded entry gives -1 and is painted from its thumbnail.
    if (!entry.image || !entry.image->image.frameSource || entry.image->image.frameSource->frameCount <= 1) return -1;
    if (HasExtension(entry.Name(), u"asf") || HasExtension(entry.Name(), u"wmv")) return PICTURE_MEDIA_CLIP;
    if (HasExtension(entry.Name(), u"mp3")) return PICTURE_SOUND;
    return -1;
}

// Gives a zero size for a null handle or one that GetObject cannot describe, and DrawCentred then
// draws nothing.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// Copies `bitmap` unscaled into the top square of the cell, centred.
void DrawCentred(HDC dc, HDC bitmaps, HBITMAP bitmap, const RECT& cell)
{
    // The square is the cell's width, so the bitmap is centred in the top square even when the
    // cell is taller for a name line. For example, a 50 × 40 bitmap in a 54-wide cell at (2, 2)
    // lands at (4, 9).
    const SIZE size = BitmapSize(bitmap);
    if (!size.cx || !size.cy) return;
    const int square = cell.right - cell.left;
    // Restoring the memory DC's previous selection lets the bitmap be selected elsewhere or
    // deleted later.
    HGDIOBJ previous = SelectObject(bitmaps, bitmap);
    BitBlt(dc, cell.left + (square - size.cx) / 2, cell.top + (square - size.cy) / 2, size.cx, size.cy, bitmaps, 0, 0, SRCCOPY);
    SelectObject(bitmaps, previous);
}

void DrawLine(HDC dc, std::u16string_view text, RECT area, UINT format)
{
    // The copy into a u16string supplies a terminated buffer. DT_NOPREFIX keeps an ampersand in a
    // file name from turning into an underline.
    DrawText(dc, std::u16string(text).c_str(), int(text.size()), &area, format | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

// Bitmaps are loaded from the module on first use and kept in pictures_ afterwards; a failed load
// leaves the slot null, so it is tried again on the next call.
HBITMAP ThumbnailStrip::Picture(UINT slot)
{
    if (!pictures_[slot]) pictures_[slot] = LoadBitmap(instance_, kPictureIds[slot]);
    return pictures_[slot];
}

void ThumbnailStrip::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    const RECT& update = paint.rcPaint;
    // The whole update rectangle is cleared first, so gaps between cells and cells past the last
    // entry show light grey.
    FillRect(dc, &update, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    if (!cellFont_) cellFont_ = MakeCellFont();
    HGDIOBJ oldFont = SelectObject(dc, cellFont_);
    SetBkMode(dc, TRANSPARENT);
    // One memory DC serves every blit in this paint, including the expand button, and is deleted
    // at the end.
    HDC bitmaps = CreateCompatibleDC(dc);
    {
        // The list is read under the loader's lock because the background loader writes entries'
        // states and thumbnails while it runs.
        WorkerThread::Lock lock(loader_.Thread());
        const int count = List().Count();
        // Only the scrolling direction is offset by line_. CellRect subtracts line_ again, so the
        // first visible line is drawn at the client's edge.
        const int firstRow = grid_.horizontal ? 0 : line_;
        const int firstColumn = grid_.horizontal ? line_ : 0;
        for (int row = firstRow; row < grid_.rows; ++row) {
            // Positions grow with row and column, so once a row starts below the update region, or
            // a cell starts right of it, every later one in that loop does too.
            if (grid_.CellRect(row, firstColumn, line_).top >= update.bottom) break;
            for (int column = firstColumn; column < grid_.columns; ++column) {
                const RECT cell = grid_.CellRect(row, column, line_);
                if (cell.left >= update.right) break;
                const int index = grid_.CellIndex(row, column);
                // The last line of the grid may be only partly filled, so indices at or past the
                // count are skipped, as are cells outside the update region.
                if (index >= count || IsRectEmptyValue(IntersectRects(cell, update))) continue;
                PaintCell(dc, cell, index, bitmaps);
            }
        }
    }
    // Drawn after the cells so that it lies on top of them.
    PaintExpandButton(dc, bitmaps);
    DeleteDC(bitmaps);
    SelectObject(dc, oldFont);
    EndPaint(window_, &paint);
}

void ThumbnailStrip::PaintCell(HDC dc, const RECT& cell, int index, HDC bitmaps)
{
    ImageEntry& entry = *List().At(index);
    const bool current = index == List().currentIndex;
    RECT face = cell;
    if (current) {
        HBRUSH brush = CreateSolidBrush(kCurrentCellColour);
        FillRect(dc, &face, brush);
        DeleteObject(brush);
    } else {
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    const int media = MediaPicture(entry);
    // A media entry's thumbnail is released, so the file-type picture always wins. After that come
    // the thumbnail, the failed picture and the placeholder; while loading, the square stays
    // empty.
    if (media >= 0) entry.thumbnail.Reset();
    const bool hasThumbnail = bool(entry.thumbnail);
    const bool loading = entry.loadState == LOAD_BUSY;
    if (media >= 0) DrawCentred(dc, bitmaps, Picture(UINT(media)), cell);
    else if (hasThumbnail) DrawCentred(dc, bitmaps, entry.thumbnail.Bitmap(), cell);
    else if (entry.loadState == LOAD_FAILED) DrawCentred(dc, bitmaps, Picture(PICTURE_FAILED), cell);
    else if (!loading) DrawCentred(dc, bitmaps, Picture(PICTURE_PLACEHOLDER), cell);

    SetTextColor(dc, current ? kCurrentTextColour : kTextColour);
    // A busy entry without a thumbnail shows the loading string across the cell in place of a
    // picture.
    if (!hasThumbnail && loading) {
        WCHAR text[32] = {};
        LoadString(instance_, IDS_LOADING, text, 32);
        DrawLine(dc, text, cell, DT_CENTER | DT_VCENTER);
    }
    if (mode_ & STRIP_FILE_NAMES && !entry.Name().empty()) {
        // For a link, the target's name is shown rather than the link's own.
        const std::u16string_view name = entry.linkTarget.empty() ? entry.Name() : ImageEntry::NameOf(entry.linkTarget);
        DrawLine(dc, WithoutExtension(name), RECT{cell.left, cell.bottom - kNameLineHeight, cell.right, cell.bottom},
                 DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
    } else if (!hasThumbnail && !loading) {
        char number[16];
        // The number is one-based with a trailing dot: index 4 prints "5.".
        std::snprintf(number, sizeof number, "%d.", index + 1);
        const std::u16string text = Utf8ToWide(number);
        TextOut(dc, cell.left + kNumberLeft, cell.top + kNumberTop, text.c_str(), int(text.size()));
    }
}

void ThumbnailStrip::PaintExpandButton(HDC dc, HDC bitmaps)
{
    // Cleared first, so that when the strip is expanded or has no scroll bar there is no button
    // rectangle left to hit.
    expandButton_ = RECT{};
    if (IsExpanded() || !scrollBar_) return;
    HBITMAP button = Picture(PICTURE_EXPAND);
    const SIZE size = BitmapSize(button);
    RECT client{};
    GetClientRect(window_, &client);
    // Right-aligned with a margin; an upright strip moves it left by the width Compute reserves
    // for its scroll bar on that side.
    const int x = client.right - size.cx - kExpandButtonMargin - (grid_.horizontal ? 0 : kStripScrollBarSize);
    expandButton_ = RECT{x, kExpandButtonMargin, x + size.cx, kExpandButtonMargin + size.cy};
    HGDIOBJ previous = SelectObject(bitmaps, button);
    BitBlt(dc, x, kExpandButtonMargin, size.cx, size.cy, bitmaps, 0, 0, SRCCOPY);
    SelectObject(bitmaps, previous);
}

// The pen on the picture view: dragging a picture larger than the window, holding for the
// Image menu, and moving and tapping the zoom rectangle.
#include "album/image_entry.h"
#include "platform/shell/popup_menu.h"
#include "resources/resource_ids.h"
#include "view/picture_view.h"

#include <cstdlib>

namespace {

// A move farther than this from where the pen went down is a drag, not a hold.
constexpr int kHoldSlop = 5;
constexpr int kImagePopup = 1;  // "Image", the second pop-up of the main menu

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void PictureView::OnPenDown(POINT point)
{
    if (zoomRect_.shown) {
        zoomRect_.armed = Inside(zoomRect_.rect, point);
        if (!zoomRect_.armed) zoomRect_.shown = false;
        drag_.last = point;
        InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    drag_.down = drag_.last = point;
    SetTimer(window_, kHoldTimer, kHoldMs, nullptr);
    drag_.holdTimer = true;
    const SIZE client = ClientSize();
    const bool larger = HasImage() && (destination_.right - destination_.left >= client.cx ||
                                       destination_.bottom - destination_.top >= client.cy);
    if (larger) {
        drag_.remembered = POINT{entry_->scrollX, entry_->scrollY};
        drag_.armed = true;
        SetCapture(window_);
    }
}

void PictureView::OnPenMove(POINT point)
{
    if (zoomRect_.shown) {
        if (point.x == drag_.last.x && point.y == drag_.last.y) return;
        const LONG dx = point.x - drag_.last.x, dy = point.y - drag_.last.y;
        zoomRect_.rect = RECT{zoomRect_.rect.left + dx, zoomRect_.rect.top + dy, zoomRect_.rect.right + dx,
                              zoomRect_.rect.bottom + dy};
        zoomRect_.armed = false;
        drag_.last = point;
        InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    if (drag_.holdTimer &&
        (std::abs(point.x - drag_.down.x) > kHoldSlop || std::abs(point.y - drag_.down.y) > kHoldSlop)) {
        KillTimer(window_, kHoldTimer);
        drag_.holdTimer = false;
        drag_.dragging = drag_.armed;
    }
    if (!drag_.dragging || !entry_ || (point.x == drag_.last.x && point.y == drag_.last.y)) return;
    entry_->scrollX += point.x - drag_.last.x;
    entry_->scrollY += point.y - drag_.last.y;
    drag_.last = point;
    if (entry_->scrollX == drag_.remembered.x && entry_->scrollY == drag_.remembered.y) return;
    Layout();  // clamps the offsets
    drag_.remembered = POINT{entry_->scrollX, entry_->scrollY};
}

void PictureView::OnPenUp()
{
    if (zoomRect_.shown) {
        if (!zoomRect_.armed) return;
        if (HasImage()) {
            ViewState state = StateOfEntry();
            if (ZoomIntoRectangle(state, zoomRect_.rect, ClientSize())) {
                StoreState(state);
                userZoom_ = true;
            }
        }
        zoomRect_ = ZoomRectState{};
        Layout();
        return;
    }
    EndDragging();
}

void PictureView::EndDragging()
{
    const bool captured = drag_.armed || drag_.dragging;
    drag_.armed = drag_.dragging = false;
    if (drag_.holdTimer) KillTimer(window_, kHoldTimer);
    drag_.holdTimer = false;
    if (captured && GetCapture() == window_) ReleaseCapture();
}

void PictureView::OnHoldTimer()
{
    const POINT down = drag_.down;
    EndDragging();
    if (notes_.IsActive()) return;
    HMENU menu = LoadMenu(instance_, IDR_MAIN);
    if (!menu) return;
    POINT screen = down;
    ClientToScreen(window_, &screen);
    TrackPopupMenu(GetSubMenu(menu, kImagePopup), TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, 0, frame_, nullptr);
    DestroyMenu(menu);
}

void PictureView::OnSize()
{
    GetClientRect(window_, &client_);
    if (!HasImage()) {
        Layout();
        return;
    }
    // A window that changed shape (full screen on or off) refits and turns the picture again,
    // unless the user zoomed or turned it himself.
    if (!userZoom_ && (entry_->viewFlags & VIEW_FIT)) entry_->zoom = kZoomFit;
    if (!userRotation_ && (entry_->viewFlags & VIEW_AUTO_ROTATE)) Rotate(-1, false);
    Layout();
}

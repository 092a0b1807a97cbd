/*
 * Turns one ViewState into a picture placement. LayoutPicture normalises the rotation and zoom,
 * turns the picture to fit when asked, then runs PlaceAxis once per axis to clamp or centre each
 * offset and derive the source and destination spans. SetZoomCentred and ZoomIntoRectangle change
 * the zoom and offsets so that a chosen picture point lands at the window's centre.
 * StoredRectangle maps a shown rectangle back to unturned stored pixels. Each double-to-int step
 * goes through TruncateClamped, so extreme zooms stay in range.
 */
#include "view/view_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes and offsets are kept far inside the int range, so that a picture zoomed in or out
// without limit still gives well-defined integers (a scaled size of 2^30 is larger than any
// screen by a factor of a million).
constexpr double kMaxExtent = double(1 << 30);

// The integer part of `value`, clamped to ±kMaxExtent; 0 for NaN.
int32_t TruncateClamped(double value)
{
    // NaN passes through std::clamp unchanged and its conversion to int would be undefined.
    if (std::isnan(value)) return 0;
    return int32_t(std::clamp(value, -kMaxExtent, kMaxExtent));
}

bool UsableZoom(float zoom) { return std::isfinite(zoom) && zoom > 0.0f; }

// One axis of the layout: the scaled length, the offset and the two spans.
struct AxisPlacement {
    int32_t sourceStart = 0, sourceEnd = 0;
    int32_t destinationStart = 0, destinationEnd = 0;
};

// Example: picture 100, client 240, zoom 1 gives scroll 70, destination 70…170 and source 0…100.
// Picture 1000 at zoom 0.5 in client 240 scales to 500, so scroll is kept in −260…0. A scroll of
// −100 gives source 200…680.
AxisPlacement PlaceAxis(int32_t pictureLength, int32_t clientLength, float zoom, int32_t& scroll)
{
    AxisPlacement axis;
    const int32_t scaled = TruncateClamped(double(pictureLength) * zoom);
    if (clientLength < scaled)
        scroll = std::clamp(scroll, clientLength - scaled, 0);
    else
        scroll = (clientLength - scaled) / 2;
    // The offset is already written here, so even an empty axis leaves the entry's scroll centred
    // or clamped.
    if (scaled <= 0 || clientLength <= 0) return axis;
    if (scaled < clientLength) {
        axis.destinationStart = (clientLength - scaled) / 2;
        axis.destinationEnd = axis.destinationStart + scaled;
        axis.sourceEnd = pictureLength;
        return axis;
    }
    axis.destinationEnd = clientLength;
    // The picture pixel at the window's left edge: the offset undone by the zoom.
    axis.sourceStart = std::clamp(TruncateClamped(-double(scroll) / zoom), 0, pictureLength);
    const int32_t span = TruncateClamped(double(clientLength) / zoom);
    // Summed in 64 bits before the cap, since both terms may approach the clamp limit.
    axis.sourceEnd = int32_t(std::min<int64_t>(int64_t(axis.sourceStart) + span, pictureLength));
    return axis;
}

}  // namespace

int32_t NormaliseRotation(int64_t degrees)
{
    // C++ % keeps the sign of the dividend, so 450 becomes 90 and −450 becomes −90.
    if (degrees >= -359 && degrees <= 359) return int32_t(degrees);
    return int32_t(degrees % 360);
}

// −90 % 180 is −90, so negative quarter turns count too.
bool IsQuarterTurn(int32_t rotation) { return rotation % 180 != 0; }

SIZE DisplayedSize(SIZE picture, int32_t rotation)
{
    return IsQuarterTurn(rotation) ? SIZE{picture.cy, picture.cx} : picture;
}

RECT StoredRectangle(const RECT& displayed, int32_t rotation, SIZE stored)
{
    const int32_t w = stored.cx, h = stored.cy;
    const int32_t l = displayed.left, t = displayed.top, r = displayed.right, b = displayed.bottom;
    RECT out{};
    // Adding 360 maps −90 to 270 and −270 to 90. Example at 90 with stored 200×100: displayed
    // {0,0,100,50} becomes {150,0,200,100}.
    switch ((NormaliseRotation(rotation) + 360) % 360) {
    case 90: out = {w - b, l, w - t, r}; break;
    case 180: out = {w - r, h - b, w - l, h - t}; break;
    case 270: out = {t, h - r, b, h - l}; break;
    default: out = displayed; break;
    }
    // Each far edge is clamped against its clamped near edge, so the result never has negative
    // width or height.
    out.left = std::clamp<LONG>(out.left, 0, w);
    out.right = std::clamp<LONG>(out.right, out.left, w);
    out.top = std::clamp<LONG>(out.top, 0, h);
    out.bottom = std::clamp<LONG>(out.bottom, out.top, h);
    return out;
}

void ApplyRotateToFit(ViewState& state, SIZE picture, SIZE client)
{
    if (picture.cx == picture.cy || client.cx == client.cy) return;
    const bool windowLandscape = client.cx >= client.cy;
    const bool pictureLandscape = picture.cx >= picture.cy;
    const bool turned = IsQuarterTurn(state.rotation);
    // Returns when the orientations already agree unturned, or disagree while turned. Example: a
    // 400×300 picture in a 240×320 window at rotation 0 goes on to turn.
    if ((windowLandscape == pictureLandscape) != turned) return;
    const int32_t r = NormaliseRotation(state.rotation);
    // The delta sends 90, 270, −90 and −270 back to 0 (±360 normalises to 0), while 0 and 180 go
    // to 90 and −180 goes to −90.
    const int32_t delta = (r == 90 || r == 180 || r == -270) ? -90 : 90;
    state.rotation = NormaliseRotation(int64_t(r) + delta);
}

void RotateBy(ViewState& state, int32_t angle)
{
    // Clearing the bit stops later layouts from calling ApplyRotateToFit and undoing this turn.
    state.flags &= ~VIEW_AUTO_ROTATE;
    state.rotation = NormaliseRotation(int64_t(state.rotation) + angle);
}

ViewPlacement LayoutPicture(ViewState& state, SIZE picture, SIZE client)
{
    // Values from an album or an old entry may be anything: a turn that is not a quarter turn,
    // or a zoom that cannot scale, falls back to the picture as it is.
    if (state.rotation % 90 != 0) state.rotation = 0;
    if (state.flags & VIEW_AUTO_ROTATE) ApplyRotateToFit(state, picture, client);
    const SIZE shown = DisplayedSize(picture, state.rotation);
    if (shown.cx <= 0 || shown.cy <= 0) return {};
    if (state.flags & VIEW_FIT) {
        // Example: 640×480 in 240×320 gives min(0.375, 0.667) = 0.375. The cap at 1 keeps small
        // pictures unenlarged.
        const float zoom = std::min(float(client.cx) / float(shown.cx), float(client.cy) / float(shown.cy));
        state.zoom = std::min(zoom, 1.0f);
    } else if (!UsableZoom(state.zoom)) {
        state.zoom = 1.0f;
    }
    // A fit in a zero-size client yields zoom 0, which stops here.
    if (!UsableZoom(state.zoom)) return {};  // a client area without size
    const AxisPlacement x = PlaceAxis(shown.cx, client.cx, state.zoom, state.scrollX);
    const AxisPlacement y = PlaceAxis(shown.cy, client.cy, state.zoom, state.scrollY);
    return ViewPlacement{RECT{x.sourceStart, y.sourceStart, x.sourceEnd, y.sourceEnd},
                         RECT{x.destinationStart, y.destinationStart, x.destinationEnd, y.destinationEnd}};
}

void SetZoomCentred(ViewState& state, float zoom, const RECT& source, SIZE client)
{
    if (zoom == kZoomFit)
        state.flags |= VIEW_FIT;
    else
        state.flags &= ~VIEW_FIT;
    // For kZoomFit (−1) the offsets stay as they are and only the flag and zoom change.
    if (zoom > 0.0f && std::isfinite(zoom)) {
        const int32_t cx = source.left + (source.right - source.left) / 2;
        const int32_t cy = source.top + (source.bottom - source.top) / 2;
        state.scrollX = TruncateClamped(float(client.cx / 2) - float(cx) * zoom);
        state.scrollY = TruncateClamped(float(client.cy / 2) - float(cy) * zoom);
    }
    state.zoom = zoom;
}

RECT ZoomRectangle(SIZE client, float fraction)
{
    // Single precision, so that 0.7 of 240 is 168 and not 167.
    const int32_t width = TruncateClamped(float(client.cx) * fraction);
    const int32_t height = TruncateClamped(float(client.cy) * fraction);
    if (width < 1 || height < 1) return {};
    // Example: client 240 at 0.7 gives left 36, so the rectangle spans 36…204.
    const int32_t left = TruncateClamped(float(client.cx) * (1.0f - fraction) / 2.0f);
    const int32_t top = TruncateClamped(float(client.cy) * (1.0f - fraction) / 2.0f);
    return RECT{left, top, left + width, top + height};
}

bool ZoomIntoRectangle(ViewState& state, const RECT& rectangle, SIZE client)
{
    const int32_t width = rectangle.right - rectangle.left, height = rectangle.bottom - rectangle.top;
    if (width < 1 || height < 1 || !UsableZoom(state.zoom)) return false;
    // Example: a 80×100 rectangle in 240×320 gives factor 3, so zoom 0.375 becomes 1.125.
    const int32_t factor = std::max<int32_t>(1, std::min(client.cx / width, client.cy / height));
    const float zoom = float(factor) * state.zoom;
    const int32_t rx = rectangle.left + width / 2, ry = rectangle.top + height / 2;
    // The centre in unzoomed picture pixels. Example: scroll 0, centre 120, zoom 0.375 gives 320,
    // and the new scroll is 120 − 360 = −240.
    const int32_t pointX = TruncateClamped((double(rx) - state.scrollX) / state.zoom);
    const int32_t pointY = TruncateClamped((double(ry) - state.scrollY) / state.zoom);
    state.scrollX = TruncateClamped(double(client.cx / 2) - TruncateClamped(double(pointX) * zoom));
    state.scrollY = TruncateClamped(double(client.cy / 2) - TruncateClamped(double(pointY) * zoom));
    state.zoom = zoom;
    state.flags &= ~VIEW_FIT;
    return true;
}

std::array<RECT, 4> MarginsAround(const RECT& destination, const RECT& client)
{
    // The top and bottom bands span the full width and the side bands the full height, so they
    // overlap at the corners.
    return {RECT{client.left, client.top, client.right, destination.top},
            RECT{client.left, destination.bottom, client.right, client.bottom},
            RECT{client.left, client.top, destination.left, client.bottom},
            RECT{destination.right, client.top, client.right, client.bottom}};
}

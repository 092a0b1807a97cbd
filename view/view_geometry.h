// Where a picture lands in the view: the zoom that fits it, the quarter turns, the offsets and
// the visible source rectangle. Pure arithmetic on one picture's view state, so the picture
// view and its tests share exactly the same rules.
#pragma once

#include "album/image_entry.h"  // the view flags
#include "platform/win_types.h"

#include <array>
#include <cstdint>

// The fit request of SetZoom.
constexpr float kZoomFit = -1.0f;

// The view fields of one image entry, copied in before a layout and back after it.
struct ViewState {
    int32_t scrollX = 0;  // the picture's top-left corner in client coordinates
    int32_t scrollY = 0;
    uint32_t flags = 0;
    float zoom = 1.0f;
    int32_t rotation = 0;  // degrees, multiples of 90 in -359 … 359
};

// What a layout decided: the visible part of the picture in displayed (rotated) pixels and
// where it is drawn in the client area. Both are empty when nothing is to be drawn.
struct ViewPlacement {
    RECT source{};
    RECT destination{};
};

// Keeps -359 … 359 as it is; anything else becomes its remainder of 360 with the sign of v.
int32_t NormaliseRotation(int64_t degrees);
// A quarter or three-quarter turn, which swaps width and height on screen.
bool IsQuarterTurn(int32_t rotation);
// The picture's size on screen at zoom 1.
SIZE DisplayedSize(SIZE picture, int32_t rotation);

// The stored pixels behind `displayed` (a rectangle of the picture as shown, turned by
// `rotation`): columns left … right − 1 and rows top … bottom − 1 counted from the picture's top
// in its own unturned orientation, cut to the picture `stored`.
RECT StoredRectangle(const RECT& displayed, int32_t rotation, SIZE stored);

// Turns the picture a quarter so that its long side follows the window's long side (nothing
// for a square picture or window, or when it already does).
void ApplyRotateToFit(ViewState& state, SIZE picture, SIZE client);
// An explicit turn by 90, 180 or 270 degrees: ends automatic rotation.
void RotateBy(ViewState& state, int32_t angle);

// Lays the picture (unrotated size) out in a client area of the given size: rotates to fit
// when asked, fits the zoom (never enlarging), clamps or centres the offsets and computes the
// rectangles. The state is updated as the entry must keep it.
ViewPlacement LayoutPicture(ViewState& state, SIZE picture, SIZE client);

// Sets zoom `zoom` (kZoomFit for the fit request) keeping the centre of the visible part
// `source` in the centre of the window.
void SetZoomCentred(ViewState& state, float zoom, const RECT& source, SIZE client);

// The zoom rectangle of `fraction` of the client area, centred; empty when it would be smaller
// than one pixel.
RECT ZoomRectangle(SIZE client, float fraction);
// Zooms into `rectangle` (client coordinates): the whole-number factor that makes it fill the
// window, and the picture point under its centre moved to the window's centre. Clears the fit
// bit. False (nothing changed) for an empty rectangle.
bool ZoomIntoRectangle(ViewState& state, const RECT& rectangle, SIZE client);

// The four bands of `client` around `destination` (top, bottom, left, right); a band the
// picture reaches is empty.
std::array<RECT, 4> MarginsAround(const RECT& destination, const RECT& client);

// A picture's view state comes from albums, which are outside input: any zoom, turn, offset and
// picture size must lay out and draw within the window and the picture, never crash.
#include "fuzz/fuzz_input.h"
#include "imaging/dib_image.h"
#include "view/back_buffer.h"
#include "view/view_geometry.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ViewState state;
    state.scrollX = Take<int32_t>(data, size);
    state.scrollY = Take<int32_t>(data, size);
    state.flags = Take<uint32_t>(data, size);
    state.zoom = Take<float>(data, size);
    state.rotation = Take<int32_t>(data, size);
    const SIZE client{Take<uint8_t>(data, size), Take<uint16_t>(data, size) % 400};
    const SIZE stored{1 + Take<uint8_t>(data, size) % 64, 1 + Take<uint8_t>(data, size) % 64};
    const int depths[] = {1, 2, 4, 8, 16, 24};
    const int depth = depths[Take<uint8_t>(data, size) % 6];
    // The layout is asked about the size the entry recorded, which may be anything.
    const SIZE recorded{Take<int32_t>(data, size), Take<int32_t>(data, size)};
    LayoutPicture(state, recorded, client);

    ViewPlacement placement = LayoutPicture(state, stored, client);
    const RECT& d = placement.destination;
    const RECT& s = placement.source;
    const SIZE shown = DisplayedSize(stored, state.rotation);
    if (d.left < 0 || d.top < 0 || d.right > client.cx || d.bottom > client.cy || d.left > d.right || d.top > d.bottom)
        __builtin_trap();
    if (s.left < 0 || s.top < 0 || s.right > shown.cx || s.bottom > shown.cy || s.left > s.right || s.top > s.bottom)
        __builtin_trap();

    static BackBuffer buffer;
    buffer.Create(240, 320);
    DibImage image;
    if (!CreateDib(image, depth, stored.cx, stored.cy)) return 0;
    std::memset(image.bits, 0x5A, size_t(ImageStride(image)) * size_t(stored.cy));
    buffer.SetRotation(state.rotation);
    buffer.FillMargins(0, d, RECT{0, 0, client.cx, client.cy});
    buffer.DrawImage(d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left, image.header,
                     image.bits);
    ReleaseImage(image);
    return 0;
}

#include "video/frame_output.h"

#include "imaging/dib_image.h"
#include "imaging/frame_source.h"
#include "platform/gapi/gapi.h"
#include "video/pixel_formats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFixedShift = 10;
constexpr float kFixedOne = float(1 << kFixedShift);

int64_t FloatOffset(int k, float step)
{
    constexpr float kLimit = float(int64_t(1) << 40);
    return int64_t(std::clamp(float(k) * step, -kLimit, kLimit));
}

// A displayed picture position turned back to the frame's own column and row.
struct Turn {
    int32_t rotation;
    int width, height;
    void FrameOf(int64_t x, int64_t y, int& column, int& row) const
    {
        int64_t c = x, r = y;
        switch (rotation) {
        case 90:
        case -270: c = width - 1 - y; r = x; break;
        case 180:
        case -180: c = width - 1 - x; r = height - 1 - y; break;
        case 270:
        case -90: c = y; r = height - 1 - x; break;
        default: break;
        }
        column = int(std::clamp<int64_t>(c, 0, width - 1));
        row = int(std::clamp<int64_t>(r, 0, height - 1));
    }
};

}  // namespace

void DrawFrame(const DisplayMemory& display, const FramePixels& frame, const RECT& source, const RECT& destination,
               int32_t rotation, const uint16_t* translation)
{
    if (!display.first || !frame.pixels || frame.width <= 0 || frame.height <= 0) return;
    const int destWidth = destination.right - destination.left, destHeight = destination.bottom - destination.top;
    const int sourceWidth = source.right - source.left;
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0) return;
    const float step = float(sourceWidth) / float(destWidth);
    if (!std::isfinite(step)) return;
    const int32_t fixedStep = int32_t(std::min(step * kFixedOne, float(INT32_MAX / 4)));
    const bool turned = rotation % 180 != 0;
    const Turn turn{rotation, frame.width, frame.height};

    // Only the part on the screen is drawn; its scale stays that of the whole destination.
    const int left = std::max<int>(destination.left, 0), top = std::max<int>(destination.top, 0);
    const int right = std::min<int>(destination.right, display.width);
    const int bottom = std::min<int>(destination.bottom, display.height);
    if (left >= right || top >= bottom) return;

    // Displayed X follows destination columns and displayed Y destination rows; as in the
    // view, the walk along the turned picture's rows is in floating point, the other in fixed.
    std::vector<int64_t> xs(size_t(right - left)), ys(size_t(bottom - top));
    for (int i = left; i < right; ++i) {
        const int k = i - destination.left;
        xs[size_t(i - left)] = source.left + (turned ? FloatOffset(k, step) : (int64_t(k) * fixedStep) >> kFixedShift);
    }
    for (int j = top; j < bottom; ++j) {
        const int k = j - destination.top;
        ys[size_t(j - top)] = source.top + (turned ? (int64_t(k) * fixedStep) >> kFixedShift : FloatOffset(k, step));
    }
    for (int j = top; j < bottom; ++j) {
        uint8_t* out = display.first + j * display.yPitch + left * display.xPitch;
        const int64_t y = ys[size_t(j - top)];
        for (int i = left; i < right; ++i, out += display.xPitch) {
            int column = 0, row = 0;
            turn.FrameOf(xs[size_t(i - left)], y, column, row);
            uint16_t p = frame.pixels[size_t(row) * size_t(frame.width) + size_t(column)];
            if (translation) p = translation[p];
            *reinterpret_cast<uint16_t*>(out) = p;
        }
    }
}

void DrawFrameToDisplay(const FramePixels& frame, const FrameRequest& request)
{
    if (request.elsewhere) {
        request.elsewhere->ShowClipFrame(frame.pixels, frame.width, frame.height);
        return;
    }
    auto* memory = static_cast<uint8_t*>(GXBeginDraw());
    if (!memory) return;
    const GXDisplayProperties p = GXGetDisplayProperties();
    const DisplayMemory display{memory, int(p.cxWidth), int(p.cyHeight), p.cbxPitch, p.cbyPitch};
    DrawFrame(display, frame, request.source, request.destination, request.rotation, request.translation);
    GXEndDraw();
}

void FrameToImage(const FramePixels& frame, const DibImage& image)
{
    for (int y = 0; y < frame.height; ++y) {
        BYTE* out = ImageRow(image, frame.height - 1 - y);
        const uint16_t* in = frame.pixels + size_t(y) * size_t(frame.width);
        for (int x = 0; x < frame.width; ++x) Rgb565ToBgr(in[x], out + 3 * x);
    }
}

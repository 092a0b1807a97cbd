// The picture view's repaint after a pan step and after a zoom step, for a 4000 x 3000 picture
// at 24 bits and at 8 bits with a palette: layout, margins, the scaled and turned visible part
// into the back buffer, and the one transfer to the window on the head-less screen. Compared
// with a plain memcpy of three screens' worth of pixels (the 24-bit back buffer's bytes).
// usage: bench_view_repaint [REPEATS]
#include "imaging/dib_image.h"
#include "bench/grainy_picture.h"
#include "bench/median_time.h"
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "view/back_buffer.h"
#include "view/view_geometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;
constexpr SIZE kClient{240, 268};

// The grainy picture, with a palette of distinct colours when it has 8 bits.
DibImage MakePicture(int depth)
{
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    return MakeGrainyPicture(depth, kPictureWidth, kPictureHeight, depth == 8 ? palette : nullptr, depth == 8 ? 256 : 0);
}

struct Painter {
    BackBuffer buffer;
    HWND window;
    const DibImage& image;

    void Repaint(ViewState& state)
    {
        const ViewPlacement p = LayoutPicture(state, SIZE{kPictureWidth, kPictureHeight}, kClient);
        const RECT client{0, 0, kClient.cx, kClient.cy};
        buffer.SetRotation(state.rotation);
        buffer.FillMargins(RGB(0, 0, 0), p.destination, client);
        buffer.DrawImage(p.destination.left, p.destination.top, p.destination.right - p.destination.left,
                         p.destination.bottom - p.destination.top, p.source.left, p.source.top,
                         p.source.right - p.source.left, image.header, image.bits);
        HDC dc = GetDC(window);
        BitBlt(dc, 0, 0, kClient.cx, kClient.cy, buffer.MemoryDC(), 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(11, std::atoi(argv[1])) : 301;
    DisplayOptions options;
    options.headless = true;
    std::string error;
    if (!StartDisplay(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"RepaintBench";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, u"RepaintBench", nullptr, WS_VISIBLE, 0, 26, kClient.cx, kClient.cy, nullptr,
                                 nullptr, nullptr, nullptr);

    const size_t screenBytes = size_t(ScreenWidth()) * size_t(ScreenHeight()) * 3;
    std::vector<BYTE> from(screenBytes, 1), to(screenBytes);
    const double copy = MedianMicroseconds(repeats, [&](int i) {
        from[size_t(i) % screenBytes] = BYTE(i);
        std::memcpy(to.data(), from.data(), screenBytes);
    });
    std::printf("view repaint, 4000 x 3000 picture into a %ld x %ld view, median of %d paints\n", long(kClient.cx),
                long(kClient.cy), repeats);
    std::printf("  memcpy of %zu bytes (three bytes per screen pixel)   %8.1f us\n", screenBytes, copy);
    for (int depth : {24, 8}) {
        DibImage image = MakePicture(depth);
        Painter painter{{}, window, image};
        painter.buffer.Create(ScreenWidth(), ScreenHeight());
        // Pan: 100 %, the visible part moved 8 pixels each paint.
        ViewState pan{-1000, -1000, 0, 1.0f, 0};
        const double panTime = MedianMicroseconds(repeats, [&](int i) {
            pan.scrollX += (i % 2 ? 8 : -8);
            painter.Repaint(pan);
        });
        // Zoom: from the fitted picture in and out by the menu's steps.
        ViewState zoom{0, 0, VIEW_FIT, 1.0f, 0};
        LayoutPicture(zoom, SIZE{kPictureWidth, kPictureHeight}, kClient);
        zoom.flags = 0;
        const float fitted = zoom.zoom;
        const double zoomTime = MedianMicroseconds(repeats, [&](int i) {
            zoom.zoom = fitted * (i % 2 ? 1.15f : 1.0f);
            painter.Repaint(zoom);
        });
        // The same with a quarter turn, which reads the picture across its rows.
        ViewState turned{0, 0, VIEW_FIT, 1.0f, 90};
        const double turnTime = MedianMicroseconds(repeats, [&](int) { painter.Repaint(turned); });
        std::printf("  %2d-bit: pan step %7.1f us (%.2f x memcpy)   zoom step %7.1f us (%.2f x)   turned %7.1f us (%.2f x)\n",
                    depth, panTime, panTime / copy, zoomTime, zoomTime / copy, turnTime, turnTime / copy);
        ReleaseImage(image);
    }
    DestroyWindow(window);
    StopDisplay();
    return 0;
}

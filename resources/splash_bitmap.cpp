// Bitmap 8801: the 240 x 320 start-up picture. A deep blue sky fading to teal, a framed photo of
// hills under a sun, the program's name and a hint to tap.
#include "resources/program_resources.h"

#include "platform/gdi/dib_section.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

struct Rgb {
    int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

// Pixels are addressed top row first; the section itself is bottom-up.
class Canvas {
public:
    Canvas(BYTE* bits, LONG stride) : bits_(bits), stride_(stride) {}

    void Put(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        BYTE* p = bits_ + (kHeight - 1 - y) * stride_ + x * 3;
        p[0] = BYTE(std::clamp(c.b, 0, 255));
        p[1] = BYTE(std::clamp(c.g, 0, 255));
        p[2] = BYTE(std::clamp(c.r, 0, 255));
    }

    Rgb Get(int x, int y) const
    {
        const BYTE* p = bits_ + (kHeight - 1 - y) * stride_ + x * 3;
        return {p[2], p[1], p[0]};
    }

    void Blend(int x, int y, Rgb c, double alpha)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        Put(x, y, Mix(Get(x, y), c, alpha));
    }

    void FillRect(int left, int top, int right, int bottom, Rgb c)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Put(x, y, c);
    }

private:
    BYTE* bits_;
    LONG stride_;
};

void PaintBackground(Canvas& canvas)
{
    const Rgb top{14, 28, 70}, bottom{18, 112, 136};
    for (int y = 0; y < kHeight; ++y) {
        const Rgb row = Mix(top, bottom, double(y) / (kHeight - 1));
        for (int x = 0; x < kWidth; ++x) canvas.Put(x, y, row);
    }
    // A soft glow behind the photo lifts it off the background.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double d = std::hypot((x - 120) / 120.0, (y - 120) / 90.0);
            if (d < 1.0) canvas.Blend(x, y, Rgb{90, 160, 220}, 0.28 * (1.0 - d) * (1.0 - d));
        }
}

// Height of a hill line at x, as a sum of two slow waves.
int HillTop(int x, int base, double amplitude, double phase)
{
    return base - int(amplitude * (0.6 * std::sin(x * 0.045 + phase) + 0.4 * std::sin(x * 0.11 + phase * 2)));
}

void PaintPhoto(Canvas& canvas)
{
    constexpr int kLeft = 50, kTop = 58, kRight = 190, kBottom = 162;
    // Shadow, white mount, then the picture itself.
    for (int y = kTop + 4; y < kBottom + 6; ++y)
        for (int x = kLeft + 4; x < kRight + 6; ++x) canvas.Blend(x, y, Rgb{0, 0, 0}, 0.35);
    canvas.FillRect(kLeft - 5, kTop - 5, kRight + 5, kBottom + 5, Rgb{250, 250, 246});
    for (int y = kTop; y < kBottom; ++y) {
        const Rgb sky = Mix(Rgb{255, 196, 120}, Rgb{120, 180, 240}, 1.0 - double(y - kTop) / (kBottom - kTop));
        for (int x = kLeft; x < kRight; ++x) canvas.Put(x, y, sky);
    }
    // Sun.
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) {
            const double d = std::hypot(x - 150.0, y - 92.0);
            if (d < 14) canvas.Put(x, y, Rgb{255, 236, 150});
            else if (d < 20) canvas.Blend(x, y, Rgb{255, 236, 150}, (20 - d) / 12);
        }
    // Two ranges of hills, the far one paler.
    for (int x = kLeft; x < kRight; ++x) {
        const int far = HillTop(x, 128, 14, 0.7);
        const int near = HillTop(x, 146, 10, 2.1);
        for (int y = std::max(far, kTop); y < kBottom; ++y) canvas.Put(x, y, Rgb{70, 130, 120});
        for (int y = std::max(near, kTop); y < kBottom; ++y)
            canvas.Put(x, y, Mix(Rgb{46, 140, 70}, Rgb{26, 90, 46}, double(y - near) / 30.0));
    }
}

}  // namespace

HBITMAP MakeSplashBitmap()
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    Canvas canvas(static_cast<BYTE*>(bits), DibStride(kWidth, 24));
    PaintBackground(canvas);
    PaintPhoto(canvas);
    return bitmap;
}

#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t Clamp(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

Rgb Mix(Rgb a, Rgb b, double t)
{
    return Rgb{Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t)};
}

// A smooth pseudo-random ridge for the mountains: a few sines of different periods.
double Ridge(double x, double seed)
{
    return 0.5 * std::sin(x * 3.1 + seed) + 0.25 * std::sin(x * 7.3 + seed * 2) + 0.125 * std::sin(x * 17.9 + seed * 3);
}

}  // namespace

Picture24 DrawSunset(int width, int height)
{
    Picture24 p(width, height);
    const double sunX = width * 0.62, sunY = height * 0.55, sunR = height * 0.11;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double t = double(y) / height;
            Rgb c = t < 0.6 ? Mix(Rgb{40, 30, 110}, Rgb{250, 140, 60}, t / 0.6) : Mix(Rgb{250, 140, 60}, Rgb{255, 210, 120}, (t - 0.6) / 0.4);
            const double d = std::hypot(x - sunX, y - sunY);
            if (d < sunR) c = Rgb{255, 240, 190};
            else if (d < sunR * 2.5) c = Mix(c, Rgb{255, 220, 150}, 0.5 * (1 - (d - sunR) / (sunR * 1.5)));
            const double u = double(x) / width;
            const double far = height * (0.62 + 0.06 * Ridge(u, 1.0));
            const double near = height * (0.75 + 0.08 * Ridge(u * 1.7, 4.0));
            if (y > far) c = Mix(c, Rgb{90, 50, 110}, 0.85);
            if (y > near) c = Mix(Rgb{40, 20, 60}, Rgb{20, 10, 30}, double(y - near) / (height - near + 1));
            p.At(x, y) = c;
        }
    return p;
}

Picture24 DrawMandelbrot(int width, int height)
{
    Picture24 p(width, height);
    constexpr int kIterations = 200;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double cr = -2.2 + 3.0 * x / width;
            const double ci = -1.125 + 2.25 * y / height;
            double zr = 0, zi = 0;
            int n = 0;
            while (n < kIterations && zr * zr + zi * zi < 16) {
                const double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
                ++n;
            }
            if (n == kIterations) {
                p.At(x, y) = Rgb{0, 0, 20};
                continue;
            }
            // Smooth colouring, then a cyclic palette.
            const double smooth = n + 1 - std::log2(std::log2(zr * zr + zi * zi) / 2);
            const double t = smooth * 0.05;
            p.At(x, y) = Rgb{Clamp(128 + 127 * std::sin(t * 6.28 + 0.0)), Clamp(128 + 127 * std::sin(t * 6.28 + 2.1)),
                             Clamp(128 + 127 * std::sin(t * 6.28 + 4.2))};
        }
    return p;
}

Picture24 DrawColourBars(int width, int height)
{
    Picture24 p(width, height);
    const Rgb bars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                         {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = bars[std::min(7, x * 8 / width)];
            if (y > height * 2 / 3) {  // a grey ramp below the bars
                const uint8_t v = uint8_t(x * 255 / std::max(1, width - 1));
                c = Rgb{v, v, v};
            }
            const double d = std::hypot(x - width / 2.0, y - height / 3.0);
            if (std::fabs(d - height / 5.0) < 1.5) c = Rgb{0, 0, 0};  // a circle to judge the aspect
            p.At(x, y) = c;
        }
    return p;
}

Picture8 DrawRipples(int width, int height)
{
    Picture8 p(width, height);
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        p.palette[size_t(i)] = Rgb{Clamp(20 + 60 * t), Clamp(60 + 160 * t), Clamp(120 + 135 * t)};
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double a = std::hypot(x - width * 0.3, y - height * 0.4);
            const double b = std::hypot(x - width * 0.75, y - height * 0.7);
            const double v = 0.5 + 0.25 * std::sin(a * 0.25) + 0.25 * std::sin(b * 0.18);
            p.indexes[size_t(y) * width + x] = uint8_t(std::clamp(v, 0.0, 1.0) * 255);
        }
    return p;
}

Picture8 DrawMoon(int width, int height)
{
    Picture8 p(width, height);
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = Rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
    struct Crater { double x, y, r; };
    const Crater craters[] = {{-0.35, -0.30, 0.18}, {0.20, -0.45, 0.10}, {0.30, 0.10, 0.22}, {-0.20, 0.40, 0.12},
                              {-0.55, 0.15, 0.08}, {0.05, 0.55, 0.07}, {0.55, -0.15, 0.09}};
    const double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) * 0.4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx) / r, dy = (y - cy) / r;
            const double d2 = dx * dx + dy * dy;
            uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
            h *= 2654435761u;
            double v = (h >> 22) == 0 ? 220 : 6;  // a sparse field of stars
            if (d2 < 1) {
                const double dz = std::sqrt(1 - d2);
                const double light = std::max(0.0, -0.6 * dx - 0.3 * dy + 0.74 * dz);
                double surface = 0.9;
                for (const Crater& c : craters) {
                    const double d = std::hypot(dx - c.x, dy - c.y) / c.r;
                    if (d < 1) surface = 0.65 + 0.2 * d * d;         // the floor, darker in the middle
                    else if (d < 1.15) surface = 1.05;               // the sunlit rim
                }
                v = 25 + 220 * light * surface;
            }
            p.indexes[size_t(y) * width + x] = Clamp(v);
        }
    return p;
}

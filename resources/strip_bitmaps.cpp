// The thumbnail strip's pictures: 36 × 46 cards for an entry without a thumbnail (9004), one
// that failed to load (9001), a media-player clip (17452) and an MP3 sound file (17453), and the
// 11 × 11 expand button (17454). Drawn in the tool-bar palette's letters.
#include "resources/icon_painter.h"
#include "resources/program_resources.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kCardWidth = 36;
constexpr int kCardHeight = 46;
constexpr int kExpandSize = 11;

// Letters on a grid, top row first.
class Sketch {
public:
    Sketch(int width, int height, char background) : width_(width), height_(height), letters_(size_t(width * height), background) {}

    void Put(int x, int y, char c)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) letters_[size_t(y * width_ + x)] = c;
    }
    void Box(int left, int top, int right, int bottom, char fill, char edge)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) Put(x, y, x == left || x == right || y == top || y == bottom ? edge : fill);
    }
    void Line(int x0, int y0, int x1, int y1, char c)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i)
            Put(x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1), c);
    }
    void Disc(int cx, int cy, int r, char c)
    {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r + r / 2) Put(cx + x, cy + y, c);
    }
    HBITMAP Bitmap() const { return MakeLetterBitmap(width_, height_, letters_); }

private:
    int width_, height_;
    std::string letters_;
};

// A white card with a grey edge and a soft shadow, the look every strip picture shares.
Sketch Card()
{
    Sketch s(kCardWidth, kCardHeight, 'l');
    s.Box(2, 2, kCardWidth - 1, kCardHeight - 1, 'g', 'g');
    s.Box(0, 0, kCardWidth - 3, kCardHeight - 3, 'w', 'g');
    return s;
}

// A small landscape: sky, sun, two hills.
void Landscape(Sketch& s, char sky, char sun, char hill, char nearHill)
{
    s.Box(5, 8, 28, 33, sky, 'd');
    s.Disc(22, 14, 3, sun);
    for (int x = 6; x <= 27; ++x) {
        const int far = 26 - (10 - std::abs(x - 13)) * 2 / 3;
        const int close = 30 - (8 - std::abs(x - 22)) / 2;
        for (int y = std::max(far, 9); y <= 32; ++y) s.Put(x, y, hill);
        for (int y = std::max(close, 9); y <= 32; ++y) s.Put(x, y, nearHill);
    }
}

}  // namespace

HBITMAP MakeStripPlaceholderBitmap()
{
    Sketch s = Card();
    Landscape(s, 'B', 'y', 'L', 'G');
    s.Box(9, 37, 24, 38, 'l', 'l');  // a caption line
    return s.Bitmap();
}

HBITMAP MakeStripFailedBitmap()
{
    Sketch s = Card();
    Landscape(s, 'l', 'g', 'g', 'd');
    for (int d = -1; d <= 1; ++d) {
        s.Line(8 + d, 11, 25 + d, 30, 'r');
        s.Line(25 + d, 11, 8 + d, 30, 'r');
    }
    s.Box(9, 37, 24, 38, 'r', 'r');
    return s.Bitmap();
}

HBITMAP MakeStripMediaClipBitmap()
{
    Sketch s = Card();
    s.Box(5, 6, 28, 37, 'k', 'k');
    for (int y = 8; y <= 34; y += 5) {
        s.Box(6, y, 8, y + 2, 'w', 'w');
        s.Box(25, y, 27, y + 2, 'w', 'w');
    }
    // A play arrow, flat side at x 13, tip at x 22.
    for (int c = 0; c <= 9; ++c)
        for (int y = 21 - (5 - c / 2); y <= 21 + (5 - c / 2); ++y) s.Put(13 + c, y, 'B');
    return s.Bitmap();
}

HBITMAP MakeStripSoundBitmap()
{
    Sketch s = Card();
    s.Box(5, 6, 28, 37, 'B', 'n');
    s.Disc(12, 30, 3, 'n');
    s.Disc(23, 27, 3, 'n');
    s.Line(15, 13, 15, 30, 'n');
    s.Line(26, 10, 26, 27, 'n');
    for (int t = 0; t < 3; ++t) s.Line(15, 13 + t, 26, 10 + t, 'n');
    return s.Bitmap();
}

HBITMAP MakeStripExpandBitmap()
{
    Sketch s(kExpandSize, kExpandSize, 'w');
    s.Box(0, 0, kExpandSize - 1, kExpandSize - 1, 'w', 'n');
    s.Box(0, 0, kExpandSize - 1, 2, 'n', 'n');
    s.Box(3, 5, 7, 8, 'B', 'b');
    return s.Bitmap();
}


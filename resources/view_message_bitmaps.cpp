// Bitmaps 9002 and 9003: the 32 x 38 pictures the picture view shows above its message — a
// torn photo for a picture that could not be read, an hourglass while one is loading. Both are
// drawn on white, the view's background behind messages.
#include "platform/gdi/gdi.h"
#include "resources/program_resources.h"

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 38;

// A white 24-bit section with a memory DC holding it, for drawing with the system's shapes.
class Sketch {
public:
    Sketch()
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = bitmap_ ? CreateCompatibleDC(nullptr) : nullptr;
        if (!dc_) return;
        previous_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Sketch()
    {
        if (!dc_) return;
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    HBITMAP Take() { return dc_ ? bitmap_ : nullptr; }

    void Shape(COLORREF fill, COLORREF edge, int width, auto draw)
    {
        HBRUSH brush = CreateSolidBrush(fill);
        HPEN pen = CreatePen(PS_SOLID, width, edge);
        HGDIOBJ oldBrush = SelectObject(dc_, brush);
        HGDIOBJ oldPen = SelectObject(dc_, pen);
        draw(dc_);
        SelectObject(dc_, oldBrush);
        SelectObject(dc_, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
    }

private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

constexpr COLORREF kInk = RGB(64, 64, 72);

}  // namespace

HBITMAP MakeLoadFailedBitmap()
{
    Sketch s;
    if (!s.Dc()) return nullptr;
    // A photo: sky, a hill and a sun, torn along a jagged line.
    s.Shape(RGB(170, 206, 240), kInk, 1, [](HDC dc) { Rectangle(dc, 2, 6, 30, 30); });
    s.Shape(RGB(96, 160, 88), RGB(96, 160, 88), 1, [](HDC dc) {
        const POINT hill[] = {{3, 29}, {3, 22}, {12, 15}, {20, 21}, {29, 17}, {29, 29}};
        Polygon(dc, hill, 6);
    });
    s.Shape(RGB(250, 204, 64), RGB(250, 204, 64), 1, [](HDC dc) { Ellipse(dc, 20, 9, 26, 15); });
    s.Shape(RGB(255, 255, 255), RGB(255, 255, 255), 1, [](HDC dc) {
        const POINT tear[] = {{15, 5}, {18, 11}, {14, 16}, {19, 22}, {15, 27}, {17, 31}, {14, 31}, {12, 27},
                              {16, 22}, {11, 16}, {15, 11}, {12, 5}};
        Polygon(dc, tear, 12);
    });
    // A red mark below it.
    s.Shape(RGB(210, 40, 40), RGB(210, 40, 40), 2, [](HDC dc) {
        MoveToEx(dc, 11, 31, nullptr);
        LineTo(dc, 21, 37);
        MoveToEx(dc, 21, 31, nullptr);
        LineTo(dc, 11, 37);
    });
    return s.Take();
}

HBITMAP MakeLoadingBitmap()
{
    Sketch s;
    if (!s.Dc()) return nullptr;
    // An hourglass: two caps and two glass halves, sand mostly run down.
    s.Shape(RGB(150, 110, 70), kInk, 1, [](HDC dc) {
        Rectangle(dc, 6, 2, 26, 6);
        Rectangle(dc, 6, 32, 26, 36);
    });
    s.Shape(RGB(230, 240, 250), kInk, 1, [](HDC dc) {
        const POINT glass[] = {{9, 6}, {23, 6}, {17, 19}, {23, 32}, {9, 32}, {15, 19}};
        Polygon(dc, glass, 6);
    });
    s.Shape(RGB(232, 190, 96), RGB(232, 190, 96), 1, [](HDC dc) {
        const POINT top[] = {{13, 12}, {19, 12}, {16, 17}};
        Polygon(dc, top, 3);
        const POINT heap[] = {{11, 31}, {16, 24}, {21, 31}};
        Polygon(dc, heap, 3);
        MoveToEx(dc, 16, 17, nullptr);
        LineTo(dc, 16, 25);
    });
    return s.Take();
}

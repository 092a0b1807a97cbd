#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kSysColorCount = 27;

// A handheld's light scheme: white windows and dialogs, grey buttons, dark blue highlight.
constexpr COLORREF kSysColors[kSysColorCount] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(224, 224, 224),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(255, 255, 255),  // static background
    RGB(0, 0, 0),        // static text
};

template <typename T>
T* Stock(T* object)
{
    object->stock = true;
    return object;
}

Brush* MakeBrush(COLORREF color, bool hollow)
{
    auto* brush = new Brush;
    brush->color = color;
    brush->hollow = hollow;
    return brush;
}

Pen* MakePen(int style, int width, COLORREF color)
{
    auto* pen = new Pen;
    pen->style = style;
    pen->width = width;
    pen->color = color;
    return pen;
}

Font* MakeSystemFont(LONG weight)
{
    auto* font = new Font;
    font->logfont.lfHeight = -11;
    font->logfont.lfWeight = weight;
    font->logfont.lfQuality = ANTIALIASED_QUALITY;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), font->logfont.lfFaceName);
    return font;
}

struct StockObjects {
    HGDIOBJ objects[18]{};
    HBRUSH sysBrushes[kSysColorCount]{};
    StockObjects()
    {
        objects[WHITE_BRUSH] = Stock(MakeBrush(RGB(255, 255, 255), false));
        objects[LTGRAY_BRUSH] = Stock(MakeBrush(RGB(192, 192, 192), false));
        objects[GRAY_BRUSH] = Stock(MakeBrush(RGB(128, 128, 128), false));
        objects[DKGRAY_BRUSH] = Stock(MakeBrush(RGB(64, 64, 64), false));
        objects[BLACK_BRUSH] = Stock(MakeBrush(RGB(0, 0, 0), false));
        objects[NULL_BRUSH] = Stock(MakeBrush(0, true));
        objects[WHITE_PEN] = Stock(MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
        objects[BLACK_PEN] = Stock(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
        objects[NULL_PEN] = Stock(MakePen(PS_NULL, 1, 0));
        objects[SYSTEM_FONT] = Stock(MakeSystemFont(FW_NORMAL));
        objects[DEFAULT_GUI_FONT] = Stock(MakeSystemFont(FW_NORMAL));
        for (int i = 0; i < kSysColorCount; ++i) sysBrushes[i] = Stock(MakeBrush(kSysColors[i], false));
    }
};

StockObjects& Stocks()
{
    static StockObjects stocks;
    return stocks;
}

}  // namespace

DWORD GetSysColor(int index) { return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index)
{
    return index >= 0 && index < kSysColorCount ? Stocks().sysBrushes[index] : nullptr;
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= int(std::size(Stocks().objects))) return nullptr;
    return Stocks().objects[index];
}

Pen* PenFromHandle(HGDIOBJ object)
{
    return reinterpret_cast<uintptr_t>(object) < 0x10000 ? nullptr : dynamic_cast<Pen*>(object);
}

Brush* BrushFromHandle(HGDIOBJ object)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(object);
    if (value == 0) return nullptr;
    if (value <= uintptr_t(kSysColorCount)) return static_cast<Brush*>(GetSysColorBrush(int(value) - 1));
    if (value < 0x10000) return nullptr;
    return dynamic_cast<Brush*>(object);
}

Font* FontFromHandle(HGDIOBJ object)
{
    return reinterpret_cast<uintptr_t>(object) < 0x10000 ? nullptr : dynamic_cast<Font*>(object);
}

HBRUSH CreateSolidBrush(COLORREF color) { return MakeBrush(color & 0xFFFFFF, false); }

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    const DibSection* source = DibSectionFromHandle(bitmap);
    if (!source) return nullptr;
    auto* brush = new Brush;
    brush->pattern = std::make_unique<DibSection>();
    brush->pattern->header = source->header;
    brush->pattern->palette = source->palette;
    brush->pattern->bits = source->bits;
    brush->pattern->stride = source->stride;
    std::copy(std::begin(source->masks), std::end(source->masks), brush->pattern->masks);
    return brush;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) return nullptr;
    if (brush->lbStyle == BS_NULL) return MakeBrush(0, true);
    if (brush->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    return CreateSolidBrush(brush->lbColor);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) style = PS_SOLID;
    return MakePen(style, std::clamp(width, 1, 256), color & 0xFFFFFF);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HFONT CreateFontIndirect(const LOGFONT* logfont)
{
    if (!logfont) return nullptr;
    auto* font = new Font;
    font->logfont = *logfont;
    font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    const int bpp = int(planes * bitsPerPixel);
    if (width <= 0 || height <= 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return nullptr;
    struct { BITMAPINFOHEADER h; DWORD colours[256]; } info{};
    info.h = {40, width, -height, 1, WORD(bpp), bpp == 16 ? BI_BITFIELDS : BI_RGB, 0, 0, 0, 0, 0};
    if (bpp == 1) info.colours[1] = 0x00FFFFFF;
    if (bpp == 16) {
        info.colours[0] = 0xF800;
        info.colours[1] = 0x07E0;
        info.colours[2] = 0x001F;
    }
    if (bpp == 1) info.h.biClrUsed = 2;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, nullptr, nullptr, 0);
    DibSection* dib = DibSectionFromHandle(bitmap);
    if (dib && bits) {
        // Rows of the given bits are 16-bit aligned, top row first.
        const size_t sourceStride = ((size_t(width) * bpp + 15) / 16) * 2;
        const size_t rowBytes = (size_t(width) * bpp + 7) / 8;
        for (int y = 0; y < height; ++y)
            std::memcpy(dib->bits.data() + size_t(y) * dib->stride, static_cast<const BYTE*>(bits) + y * sourceStride, rowBytes);
    }
    return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return CreateBitmap(width, height, 1, 16, nullptr);
}

int GetObject(HGDIOBJ object, int bufferSize, void* buffer)
{
    auto give = [&](const void* data, int size) {
        if (!buffer) return size;
        const int n = std::min(size, bufferSize);
        std::memcpy(buffer, data, size_t(std::max(n, 0)));
        return n;
    };
    if (const DibSection* dib = DibSectionFromHandle(object)) {
        DIBSECTION ds{};
        ds.dsBm.bmWidth = dib->header.biWidth;
        ds.dsBm.bmHeight = dib->header.biHeight < 0 ? -dib->header.biHeight : dib->header.biHeight;
        ds.dsBm.bmWidthBytes = dib->stride;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = dib->header.biBitCount;
        ds.dsBm.bmBits = const_cast<BYTE*>(dib->bits.data());
        ds.dsBmih = dib->header;
        std::copy(std::begin(dib->masks), std::end(dib->masks), ds.dsBitfields);
        return bufferSize >= int(sizeof(DIBSECTION)) ? give(&ds, sizeof ds) : give(&ds.dsBm, sizeof ds.dsBm);
    }
    if (const Font* font = FontFromHandle(object)) return give(&font->logfont, sizeof(LOGFONT));
    if (const Pen* pen = PenFromHandle(object)) {
        LOGPEN lp{UINT(pen->style), POINT{pen->width, 0}, pen->color};
        return give(&lp, sizeof lp);
    }
    if (const Brush* brush = BrushFromHandle(object)) {
        LOGBRUSH lb{brush->hollow ? BS_NULL : (brush->pattern ? BS_PATTERN : BS_SOLID), brush->color, 0};
        return give(&lb, sizeof lb);
    }
    return 0;
}

#include "platform/gdi/gdi_objects.h"

#include "platform/display/screen.h"
#include "platform/window/window_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

std::mutex g_dcLock;
std::set<HDC> g_liveDcs;

std::mutex g_driverLock;
std::map<std::u16string, std::function<bool(DisplayDriverSurface&)>> g_drivers;

std::u16string Lowered(LPCWSTR text)
{
    std::u16string out;
    for (; text && *text; ++text) out += (*text >= u'A' && *text <= u'Z') ? char16_t(*text + 32) : *text;
    return out;
}

HDC NewDc(HDC__::Kind kind)
{
    HDC dc = new HDC__;
    dc->kind = kind;
    dc->pen = GetStockObject(BLACK_PEN);
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->font = GetStockObject(SYSTEM_FONT);
    for (HGDIOBJ o : {dc->pen, dc->brush, dc->font}) ++o->selectedInto;
    std::lock_guard<std::mutex> lock(g_dcLock);
    g_liveDcs.insert(dc);
    return dc;
}

void FreeDc(HDC dc)
{
    {
        std::lock_guard<std::mutex> lock(g_dcLock);
        g_liveDcs.erase(dc);
    }
    for (HGDIOBJ o : {dc->pen, dc->brush, dc->font, dc->bitmap})
        if (o) --o->selectedInto;
    delete dc;
}

HBITMAP DefaultMemoryBitmap()
{
    // A memory DC starts with a 1 × 1 monochrome bitmap, as the system's do.
    static HBITMAP bitmap = [] {
        struct { BITMAPINFOHEADER h; RGBQUAD colours[2]; } info{};
        info.h = {40, 1, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
        info.colours[1] = {255, 255, 255, 0};
        HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, nullptr, nullptr, 0);
        b->stock = true;
        return b;
    }();
    return bitmap;
}

}  // namespace

bool IsValidDc(HDC dc)
{
    std::lock_guard<std::mutex> lock(g_dcLock);
    return dc && g_liveDcs.count(dc);
}

bool ResolveTarget(HDC dc, DrawTarget& target)
{
    target = DrawTarget{};
    switch (dc->kind) {
    case HDC__::Kind::Memory: {
        DibSection* dib = DibSectionFromHandle(dc->bitmap);
        if (!dib) return false;
        target.surface = SurfaceOfDib(*dib);
        target.clip = {RECT{0, 0, target.surface.width, target.surface.height}};
        break;
    }
    case HDC__::Kind::Driver: {
        if (!dc->driver || !dc->driver->target) return false;
        target.surface = SurfaceOfDib(*dc->driver->target);
        target.clip = {RECT{0, 0, target.surface.width, target.surface.height}};
        target.driver = dc->driver.get();
        break;
    }
    case HDC__::Kind::Screen:
        target.surface = SurfaceOfScreen();
        target.clip = {RECT{0, 0, target.surface.width, target.surface.height}};
        target.onScreen = true;
        break;
    case HDC__::Kind::Window: {
        target.surface = SurfaceOfScreen();
        target.onScreen = true;
        if (!WindowDrawArea(dc->hwnd, dc->wholeWindow, target.clip, target.origin)) return false;
        if (dc->paintOnly) IntersectRegion(target.clip, dc->paintRect);
        break;
    }
    }
    target.origin.x += dc->viewportOrg.x;
    target.origin.y += dc->viewportOrg.y;
    return target.surface.Valid();
}

void ReportDrawn(const DrawTarget& target, const RECT& surfaceRect)
{
    if (target.onScreen) MarkScreenDirty(surfaceRect);
    if (target.driver && target.driver->present) target.driver->present(surfaceRect);
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd) return NewDc(HDC__::Kind::Screen);
    if (!IsWindow(hwnd)) return nullptr;
    HDC dc = NewDc(HDC__::Kind::Window);
    dc->hwnd = hwnd;
    return dc;
}

HDC GetWindowDC(HWND hwnd)
{
    HDC dc = GetDC(hwnd);
    if (dc && hwnd) dc->wholeWindow = true;
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    if (!IsValidDc(dc) || dc->kind == HDC__::Kind::Memory) return 0;
    FreeDc(dc);
    return 1;
}

HDC CreateDC(LPCWSTR driver, LPCWSTR, LPCWSTR, const void*)
{
    const std::u16string name = Lowered(driver);
    if (name.empty() || name == u"display") return NewDc(HDC__::Kind::Screen);
    std::function<bool(DisplayDriverSurface&)> open;
    {
        std::lock_guard<std::mutex> lock(g_driverLock);
        auto it = g_drivers.find(name);
        if (it == g_drivers.end()) return nullptr;
        open = it->second;
    }
    auto surface = std::make_unique<DisplayDriverSurface>();
    if (!open(*surface) || !surface->target) return nullptr;
    HDC dc = NewDc(HDC__::Kind::Driver);
    dc->driver = std::move(surface);
    return dc;
}

void RegisterDisplayDriver(const char16_t* driverName, std::function<bool(DisplayDriverSurface&)> open)
{
    std::lock_guard<std::mutex> lock(g_driverLock);
    g_drivers[Lowered(driverName)] = std::move(open);
}

HDC CreateCompatibleDC(HDC)
{
    HDC dc = NewDc(HDC__::Kind::Memory);
    dc->bitmap = DefaultMemoryBitmap();
    ++dc->bitmap->selectedInto;
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    if (!IsValidDc(dc)) return FALSE;
    FreeDc(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!IsValidDc(dc) || reinterpret_cast<uintptr_t>(object) < 0x10000) return nullptr;
    HGDIOBJ* slot = nullptr;
    if (PenFromHandle(object)) slot = &dc->pen;
    else if (BrushFromHandle(object)) slot = &dc->brush;
    else if (FontFromHandle(object)) slot = &dc->font;
    else if (DibSectionFromHandle(object)) {
        if (dc->kind != HDC__::Kind::Memory) return nullptr;
        slot = &dc->bitmap;
    }
    if (!slot) return nullptr;
    HGDIOBJ previous = *slot;
    if (previous) --previous->selectedInto;
    *slot = object;
    ++object->selectedInto;
    return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind)
{
    if (!IsValidDc(dc)) return nullptr;
    switch (kind) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
    }
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!IsValidDc(dc)) return 0;
    DrawTarget target;
    const bool resolved = ResolveTarget(dc, target);
    const int width = resolved ? target.surface.width : ScreenWidth();
    const int height = resolved ? target.surface.height : ScreenHeight();
    const int bpp = dc->kind == HDC__::Kind::Memory && resolved ? target.surface.bpp : 16;
    switch (index) {
    case HORZRES: return dc->kind == HDC__::Kind::Window ? ScreenWidth() : width;
    case VERTRES: return dc->kind == HDC__::Kind::Window ? ScreenHeight() : height;
    case HORZSIZE: return (dc->kind == HDC__::Kind::Window ? ScreenWidth() : width) * 254 / 960;
    case VERTSIZE: return (dc->kind == HDC__::Kind::Window ? ScreenHeight() : height) * 254 / 960;
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMCOLORS: return bpp <= 8 ? (1 << bpp) : -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!IsValidDc(dc)) return CLR_INVALID;
    return std::exchange(dc->textColor, color);
}
COLORREF GetTextColor(HDC dc) { return IsValidDc(dc) ? dc->textColor : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF color)
{
    if (!IsValidDc(dc)) return CLR_INVALID;
    return std::exchange(dc->bkColor, color);
}
COLORREF GetBkColor(HDC dc) { return IsValidDc(dc) ? dc->bkColor : CLR_INVALID; }
int SetBkMode(HDC dc, int mode)
{
    if (!IsValidDc(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bkMode, mode);
}
int GetBkMode(HDC dc) { return IsValidDc(dc) ? dc->bkMode : 0; }
int SetROP2(HDC dc, int mode)
{
    if (!IsValidDc(dc) || mode < 1 || mode > 16) return 0;
    return std::exchange(dc->rop2, mode);
}
int GetROP2(HDC dc) { return IsValidDc(dc) ? dc->rop2 : 0; }

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    if (!IsValidDc(dc)) return FALSE;
    if (previous) *previous = dc->viewportOrg;
    dc->viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    if (!IsValidDc(dc)) return FALSE;
    if (previous) *previous = dc->brushOrg;
    dc->brushOrg = POINT{x, y};
    return TRUE;
}

int GetClipBox(HDC dc, RECT* rect)
{
    DrawTarget target;
    if (!IsValidDc(dc) || !rect || !ResolveTarget(dc, target)) return 0;
    RECT bounds = RegionBounds(target.clip);
    *rect = RECT{bounds.left - target.origin.x, bounds.top - target.origin.y, bounds.right - target.origin.x,
                 bounds.bottom - target.origin.y};
    return IsRectEmptyValue(bounds) ? 1 : (target.clip.size() == 1 ? 2 : 3);
}

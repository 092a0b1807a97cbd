// The drawing objects behind pen, brush and font handles, and the device context record.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

#include <memory>

struct Pen : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : GdiObject {
    bool hollow = false;
    COLORREF color = 0;
    std::unique_ptr<DibSection> pattern;  // a private copy, so the caller may delete its bitmap
};

struct Font : GdiObject {
    LOGFONT logfont{};
};

Pen* PenFromHandle(HGDIOBJ object);
Brush* BrushFromHandle(HGDIOBJ object);  // also resolves (HBRUSH)(COLOR_x + 1)
Font* FontFromHandle(HGDIOBJ object);

struct HDC__ {
    enum class Kind { Window, Screen, Memory, Driver } kind = Kind::Screen;
    HWND hwnd = nullptr;
    bool wholeWindow = false;  // GetWindowDC: the border and caption too
    bool paintOnly = false;    // BeginPaint: limited to the update rectangle
    RECT paintRect{};          // screen coordinates
    HBITMAP bitmap = nullptr;  // memory DCs
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    POINT position{0, 0};
    POINT viewportOrg{0, 0};
    POINT brushOrg{0, 0};
    std::unique_ptr<DisplayDriverSurface> driver;
};

// Whether `dc` is a live device context of this program.
bool IsValidDc(HDC dc);

// Where a DC draws right now: its surface, the clip in surface coordinates and the surface
// position of logical (0, 0). Window DCs follow their window as it moves.
struct DrawTarget {
    Surface surface;
    RectList clip;
    POINT origin{0, 0};
    bool onScreen = false;
    DisplayDriverSurface* driver = nullptr;
};
bool ResolveTarget(HDC dc, DrawTarget& target);
// Tells the screen (or an external display) what changed.
void ReportDrawn(const DrawTarget& target, const RECT& surfaceRect);

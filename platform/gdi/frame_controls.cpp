// 3-D edges and the button faces the controls draw: raised and pressed push buttons, check
// boxes and radio buttons.
#include "platform/gdi/painter.h"

#include <algorithm>

namespace {

// One ring of an edge: top-left and bottom-right colours.
void DrawRing(Painter& p, RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT sides)
{
    const Ink tl = p.SolidInk(topLeft);
    const Ink br = p.SolidInk(bottomRight);
    if (sides & BF_TOP) p.Fill(RECT{r.left, r.top, r.right, r.top + 1}, tl);
    if (sides & BF_LEFT) p.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
    if (sides & BF_BOTTOM) p.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (sides & BF_RIGHT) p.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    if (sides & BF_LEFT) ++r.left;
    if (sides & BF_TOP) ++r.top;
    if (sides & BF_RIGHT) --r.right;
    if (sides & BF_BOTTOM) --r.bottom;
}

void DrawCheckMark(Painter& p, const RECT& box, COLORREF color)
{
    const Ink ink = p.SolidInk(color);
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    // A tick: down-right from the left third, then up-right to the far corner, 3 pixels thick.
    const int x0 = box.left + w / 5, y0 = box.top + h / 2 - 1;
    const int xm = box.left + w * 2 / 5, ym = box.top + h * 3 / 4 - 1;
    const int x1 = box.right - w / 5, y1 = box.top + h / 4 - 1;
    for (int x = x0; x < x1; ++x) {
        const int y = x <= xm ? y0 + (x - x0) * (ym - y0) / std::max(1, xm - x0)
                              : ym - (x - xm) * (ym - y1) / std::max(1, x1 - xm);
        p.Fill(RECT{x, y, x + 1, y + 3}, ink);
    }
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    Painter p(dc);
    if (!p.Ok() || !rect) return FALSE;
    RECT r = *rect;
    const UINT sides = flags & BF_RECT;
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    if (flags & (BF_FLAT | BF_MONO)) {
        const COLORREF c = (flags & BF_MONO) ? dark : shadow;
        if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) DrawRing(p, r, c, c, sides);
        if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            DrawRing(p, r, (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face, (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face, sides);
        }
    } else {
        if (edge & BDR_RAISEDOUTER) DrawRing(p, r, light, dark, sides);
        else if (edge & BDR_SUNKENOUTER) DrawRing(p, r, shadow, highlight, sides);
        if (edge & BDR_RAISEDINNER) DrawRing(p, r, highlight, shadow, sides);
        else if (edge & BDR_SUNKENINNER) DrawRing(p, r, dark, light, sides);
    }
    if (flags & BF_MIDDLE) p.Fill(r, p.SolidInk(GetSysColor(COLOR_BTNFACE)));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    if (type != DFC_BUTTON || !rect) return FALSE;
    if (state & DFCS_BUTTONPUSH) {
        RECT r = *rect;
        if (state & (DFCS_PUSHED | DFCS_CHECKED))
            DrawEdge(dc, &r, (state & DFCS_FLAT) ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
        else
            DrawEdge(dc, &r, (state & DFCS_FLAT) ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        return TRUE;
    }
    Painter p(dc);
    if (!p.Ok()) return FALSE;
    const COLORREF face = (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    const COLORREF mark = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    const int size = std::min(rect->right - rect->left, rect->bottom - rect->top);
    const RECT box{rect->left, rect->top, rect->left + size, rect->top + size};
    if ((state & 0x000F) == DFCS_BUTTONRADIO) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HBRUSH faceBrush = CreateSolidBrush(face);
        HGDIOBJ oldBrush = SelectObject(dc, faceBrush);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (state & DFCS_CHECKED) {
            HBRUSH dot = CreateSolidBrush(mark);
            SelectObject(dc, dot);
            SelectObject(dc, GetStockObject(NULL_PEN));
            const int inset = std::max(3, size / 3);
            Ellipse(dc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
            SelectObject(dc, faceBrush);
            DeleteObject(dot);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(faceBrush);
        return TRUE;
    }
    const Ink frame = p.SolidInk(GetSysColor(COLOR_WINDOWTEXT));
    p.Fill(box, frame);
    p.Fill(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, p.SolidInk(face));
    if (state & DFCS_CHECKED) DrawCheckMark(p, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, mark);
    return TRUE;
}

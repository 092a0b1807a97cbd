#include "platform/gdi/region.h"

#include <algorithm>

RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (IsRectEmptyValue(r)) return RECT{0, 0, 0, 0};
    return r;
}

RECT UnionRects(const RECT& a, const RECT& b)
{
    if (IsRectEmptyValue(a)) return b;
    if (IsRectEmptyValue(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void SubtractFromRegion(RectList& region, const RECT& cut)
{
    if (IsRectEmptyValue(cut)) return;
    RectList out;
    out.reserve(region.size() + 4);
    for (const RECT& r : region) {
        const RECT i = IntersectRects(r, cut);
        if (IsRectEmptyValue(i)) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces remain: the bands above and below, then left and right of the cut.
        if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
        if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
    }
    region.swap(out);
}

void IntersectRegion(RectList& region, const RECT& with)
{
    RectList out;
    for (const RECT& r : region) {
        const RECT i = IntersectRects(r, with);
        if (!IsRectEmptyValue(i)) out.push_back(i);
    }
    region.swap(out);
}

RECT RegionBounds(const RectList& region)
{
    RECT bounds{0, 0, 0, 0};
    for (const RECT& r : region) bounds = UnionRects(bounds, r);
    return bounds;
}

bool RegionContains(const RectList& region, int x, int y)
{
    for (const RECT& r : region)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

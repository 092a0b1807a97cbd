// A region as a list of non-overlapping rectangles: enough for visible areas of windows and
// clipping, where there are only ever a handful.
#pragma once

#include "platform/win_types.h"

#include <vector>

using RectList = std::vector<RECT>;

inline bool IsRectEmptyValue(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT IntersectRects(const RECT& a, const RECT& b);
RECT UnionRects(const RECT& a, const RECT& b);  // bounding box; an empty side is ignored
void SubtractFromRegion(RectList& region, const RECT& cut);
void IntersectRegion(RectList& region, const RECT& with);
RECT RegionBounds(const RectList& region);
bool RegionContains(const RectList& region, int x, int y);

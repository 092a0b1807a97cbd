#include "platform/shell/shell_look.h"
#include "platform/window/window.h"

#include "platform/controls/image_list.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstring>

HFONT GetShellFont(ShellFont kind)
{
    static HFONT fonts[3] = {};
    HFONT& font = fonts[int(kind)];
    if (!font) {
        LOGFONT attributes{};
        attributes.lfHeight = kind == ShellFont::Caption ? -12 : -11;
        attributes.lfWeight = kind == ShellFont::Normal ? FW_NORMAL : FW_BOLD;
        attributes.lfQuality = ANTIALIASED_QUALITY;
        const char16_t face[] = u"Tahoma";
        std::memcpy(attributes.lfFaceName, face, sizeof(face));
        font = CreateFontIndirect(&attributes);
    }
    return font;
}

void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    const int height = std::max<int>(rect.bottom - rect.top, 1);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const int t = y - rect.top;
        auto mix = [&](BYTE a, BYTE b) { return BYTE(a + (int(b) - int(a)) * t / height); };
        HBRUSH brush = CreateSolidBrush(RGB(mix(GetRValue(top), GetRValue(bottom)),
                                            mix(GetGValue(top), GetGValue(bottom)),
                                            mix(GetBValue(top), GetBValue(bottom))));
        RECT line{rect.left, y, rect.right, y + 1};
        FillRect(dc, &line, brush);
        DeleteObject(brush);
    }
}

void DrawKeyedBitmap(HDC dc, HBITMAP bitmap, int x, int y)
{
    BITMAP info{};
    if (!GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0) return;
    HIMAGELIST list = ImageList_Create(info.bmWidth, std::abs(info.bmHeight), ILC_MASK, 1, 0);
    if (ImageList_AddMasked(list, bitmap, kToolImageMask) >= 0) ImageList_Draw(list, 0, dc, x, y, ILD_TRANSPARENT);
    ImageList_Destroy(list);
}

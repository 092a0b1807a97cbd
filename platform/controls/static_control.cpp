// The "STATIC" class: text (left, centred, right, single line), bitmaps, owner-drawn statics
// (WM_DRAWITEM to the parent) and bordered or sunken labels.
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"

namespace {

struct StaticState {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;  // the caller's
};

UINT TextFormat(DWORD style)
{
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    if (style & SS_ENDELLIPSIS) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
    return format;
}

void PaintBitmap(HDC dc, HBITMAP bitmap, const RECT& r, bool centred)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info)) return;
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    const int x = centred ? (r.left + r.right - info.bmWidth) / 2 : r.left;
    const int y = centred ? (r.top + r.bottom - height) / 2 : r.top;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, info.bmWidth, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void Paint(HWND hwnd, StaticState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = UINT(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = r;
        SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        EndPaint(hwnd, &paint);
        return;
    }
    FillRect(dc, &r, ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATIC));
    if (style & SS_SUNKEN) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        GrowRect(&r, -1, 0);
    }
    if (type == SS_BITMAP) {
        PaintBitmap(dc, s.bitmap, r, style & SS_CENTERIMAGE);
    } else {
        const std::u16string text = WindowTextOf(hwnd);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        SetBkMode(dc, TRANSPARENT);
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(dc, text.c_str(), int(text.size()), &r, TextFormat(style));
        SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &paint);
}

LRESULT StaticProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    StaticState& s = EnsureControlState<StaticState>(hwnd);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        return StoreControlFont(hwnd, s.font, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT:
    case WM_ENABLE: {
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case STM_SETIMAGE: {
        HBITMAP previous = s.bitmap;
        s.bitmap = reinterpret_cast<HBITMAP>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(s.bitmap);
    case WM_LBUTTONUP:
        if (GetWindowLong(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCDESTROY:
        FreeControlState<StaticState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStaticClass() { RegisterControlClass(WC_STATIC, StaticProcedure); }

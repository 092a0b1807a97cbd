// The "BUTTON" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons.
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"

namespace {

constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;

// Per-window state kept by EnsureControlState. check is 0, 1 or 2 (unchecked, checked,
// indeterminate). tracking is true from a press until its release or the loss of capture, and
// pushed says whether the pen is still inside.
struct ButtonState {
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // pen down on it and still inside
    bool tracking = false;
};

// The button type is the style's BS_TYPEMASK bits, and every paint and input decision goes by it.
DWORD Kind(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheckKind(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool IsRadioKind(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

void DrawLabel(HWND hwnd, HDC dc, ButtonState& s, RECT r, UINT format)
{
    const std::u16string text = WindowTextOf(hwnd);
    // The font is selected only for this draw and then restored. Disabled buttons get gray text,
    // overriding any colour the caller set.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), int(text.size()), &r, format);
    SelectObject(dc, oldFont);
}

// The label broken into lines at word boundaries, the block of lines centred vertically.
void DrawWrappedLabel(HWND hwnd, HDC dc, ButtonState& s, RECT r)
{
    const std::u16string text = WindowTextOf(hwnd);
    RECT needed = r;
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    // DT_CALCRECT only measures: needed receives the height of the wrapped text at r's width.
    DrawText(dc, text.c_str(), int(text.size()), &needed, DT_CALCRECT | DT_LEFT | DT_WORDBREAK);
    SelectObject(dc, oldFont);
    const int height = needed.bottom - needed.top;
    // Example: two 12-pixel lines (24 pixels) in a 40-pixel label start 8 pixels down. Text taller
    // than the label starts at the top.
    if (height < r.bottom - r.top) r.top += (r.bottom - r.top - height) / 2;
    DrawLabel(hwnd, dc, s, r, DT_LEFT | DT_WORDBREAK);
}

void PaintPush(HWND hwnd, HDC dc, ButtonState& s, RECT r)
{
    const bool isDefault = Kind(hwnd) == BS_DEFPUSHBUTTON;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The default button gets a black one-pixel frame, with the push frame drawn one pixel inside
    // it.
    if (isDefault) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        GrowRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (s.pushed ? DFCS_PUSHED : 0));
    RECT label = r;
    // The pressed label moves one pixel right and down.
    if (s.pushed) ShiftRect(&label, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(hwnd, dc, s, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == hwnd) {
        // The focus rectangle sits 3 pixels inside the frame.
        GrowRect(&r, -3, -3);
        DrawFocusRect(dc, &r);
    }
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, ButtonState& s, RECT r, bool radio)
{
    // The background comes from the parent through WM_CTLCOLORSTATIC.
    FillRect(dc, &r, ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATIC));
    const bool leftText = GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT;
    // The 13-pixel box is centred vertically: a client height of 20 puts its top at 3. BS_LEFTTEXT
    // moves it to the right edge with the label on its left, and there is a 4-pixel gap either
    // way.
    const int top = (r.top + r.bottom - kBoxSize) / 2;
    RECT box = leftText ? RECT{r.right - kBoxSize, top, r.right, top + kBoxSize} : RECT{r.left, top, r.left + kBoxSize, top + kBoxSize};
    UINT state = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (s.check) state |= DFCS_CHECKED;
    if (s.pushed) state |= DFCS_PUSHED;
    if (!IsWindowEnabled(hwnd)) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT label = leftText ? RECT{r.left, r.top, box.left - kBoxGap, r.bottom} : RECT{box.right + kBoxGap, r.top, r.right, r.bottom};
    if (GetWindowLong(hwnd, GWL_STYLE) & BS_MULTILINE) DrawWrappedLabel(hwnd, dc, s, label);
    else DrawLabel(hwnd, dc, s, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == hwnd) {
        RECT focus = label;
        // The focus width is the measured single-line text width plus one pixel on each side. Its
        // height is a fixed 16 pixels centred on the control.
        DrawText(dc, WindowTextOf(hwnd).c_str(), -1, &focus, DT_CALCRECT | DT_SINGLELINE);
        focus.top = (r.top + r.bottom) / 2 - 8;
        focus.bottom = focus.top + 16;
        GrowRect(&focus, 1, 0);
        DrawFocusRect(dc, &focus);
    }
}

void PaintGroup(HWND hwnd, HDC dc, ButtonState& s, RECT r)
{
    HBRUSH back = ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATIC);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, oldFont);
    // The etched frame starts half a text line down so that the title sits across its top edge.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::u16string text = WindowTextOf(hwnd);
    if (text.empty()) return;
    RECT label{r.left + 6, r.top, r.right - 6, r.top + tm.tmHeight};
    oldFont = SelectObject(dc, ControlFont(s.font));
    DrawText(dc, text.c_str(), int(text.size()), &label, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    // The title's background is filled 2 pixels wider on each side, cutting a gap into the frame
    // line before the text is drawn.
    GrowRect(&label, 2, 0);
    FillRect(dc, &label, back);
    GrowRect(&label, -2, 0);
    DrawLabel(hwnd, dc, s, label, DT_LEFT | DT_SINGLELINE);
}

void PaintOwnerDrawn(HWND hwnd, HDC dc, ButtonState& s, RECT r)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(hwnd));
    item.itemAction = ODA_DRAWENTIRE;
    // The parent does all the drawing. It is told whether the button is pressed, disabled or
    // focused.
    item.itemState = (s.pushed ? ODS_SELECTED : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED) | (GetFocus() == hwnd ? ODS_FOCUS : 0);
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = r;
    SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void Paint(HWND hwnd, ButtonState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD kind = Kind(hwnd);
    if (kind == BS_OWNERDRAW) PaintOwnerDrawn(hwnd, dc, s, r);
    else if (kind == BS_GROUPBOX) PaintGroup(hwnd, dc, s, r);
    else if (IsCheckKind(kind)) PaintCheckOrRadio(hwnd, dc, s, r, false);
    else if (IsRadioKind(kind)) PaintCheckOrRadio(hwnd, dc, s, r, true);
    else PaintPush(hwnd, dc, s, r);
    EndPaint(hwnd, &paint);
}

// Auto radio buttons of one group: in the order the siblings were made (a dialog's template
// order), from the WS_GROUP sibling at or before the button up to the next one. A new child goes
// to the front, so the siblings made earlier are the ones behind it.
void UncheckGroupSiblings(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    HWND start = hwnd;
    // Walks toward earlier siblings until one has WS_GROUP. Because the walk starts at hwnd, a
    // button with WS_GROUP starts its own group.
    while (!(GetWindowLong(start, GWL_STYLE) & WS_GROUP)) {
        HWND earlier = GetWindow(start, GW_HWNDNEXT);
        if (!earlier) break;
        start = earlier;
    }
    // Then walks toward later siblings up to the next WS_GROUP, clearing only auto radio buttons
    // of the same parent and never hwnd itself.
    for (HWND w = start; w; w = GetWindow(w, GW_HWNDPREV)) {
        if (w != start && (GetWindowLong(w, GWL_STYLE) & WS_GROUP)) break;
        if (w != hwnd && GetParent(w) == parent && Kind(w) == BS_AUTORADIOBUTTON) SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void Click(HWND hwnd, ButtonState& s)
{
    const DWORD kind = Kind(hwnd);
    // Auto check boxes toggle. Auto three-state buttons cycle 0, 1, 2, 0, so checked (1) becomes
    // indeterminate (2). Every other kind only notifies, and the parent sets the check itself.
    if (kind == BS_AUTOCHECKBOX) SendMessage(hwnd, BM_SETCHECK, s.check ? BST_UNCHECKED : BST_CHECKED, 0);
    else if (kind == BS_AUTO3STATE) SendMessage(hwnd, BM_SETCHECK, (s.check + 1) % 3, 0);
    else if (kind == BS_AUTORADIOBUTTON) {
        // Siblings are cleared before this one is checked, so the group never shows two checks.
        UncheckGroupSiblings(hwnd);
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // Right and bottom are exclusive.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

LRESULT ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Created on the first message and freed at WM_NCDESTROY.
    ButtonState& s = EnsureControlState<ButtonState>(hwnd);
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
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Group boxes ignore clicks.
        if (Kind(hwnd) == BS_GROUPBOX) return 0;
        // Focus moves to the button when it is pressed. An owner-drawn button that already has
        // focus is not refocused.
        if (Kind(hwnd) != BS_OWNERDRAW || GetFocus() != hwnd) SetFocus(hwnd);
        s.tracking = s.pushed = true;
        // Capture keeps the moves and the release coming here even after the pen leaves the
        // button.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        // pushed follows whether the pen is inside, so sliding off shows the button raised, and
        // releasing there is no click.
        if (s.tracking && s.pushed != Inside(hwnd, lParam)) {
            s.pushed = !s.pushed;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!s.tracking) return 0;
        const bool clicked = Inside(hwnd, lParam);
        s.tracking = s.pushed = false;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        // The click comes after the capture is released and the repaint is asked for, and only
        // when the pen is released inside.
        if (clicked) Click(hwnd, s);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing capture to another window cancels the press without a click.
        if (s.tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
            s.tracking = s.pushed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        // Space clicks on key-down, with no pressed look.
        if (wParam == VK_SPACE) Click(hwnd, s);
        return 0;
    case WM_GETDLGCODE: {
        const DWORD kind = Kind(hwnd);
        // These codes let the dialog manager find the default push button and group radio buttons.
        // Group boxes report as static.
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case BM_GETCHECK:
        return s.check;
    case BM_SETCHECK:
        // The value is compared before wrapping and stored modulo 3, so 4 stores 1. Setting the
        // current value does nothing and does not repaint.
        if (s.check != UINT(wParam)) {
            s.check = UINT(wParam) % 3;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        // The check value with the BST_PUSHED and BST_FOCUS bits added.
        return s.check | (s.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        s.pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are replaced and the other style bits stay. A non-zero lParam asks
        // for a repaint.
        SetWindowLong(hwnd, GWL_STYLE, LONG((DWORD(GetWindowLong(hwnd, GWL_STYLE)) & ~BS_TYPEMASK) | (DWORD(wParam) & BS_TYPEMASK)));
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_CLICK:
        // Clicks directly, without a press and release.
        Click(hwnd, s);
        return 0;
    case WM_NCDESTROY:
        FreeControlState<ButtonState>(hwnd);
        // The state is freed before the default handling finishes destroying the window.
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// Binds WC_BUTTON to ButtonProcedure. This must run before any button can be created.
void RegisterButtonClass() { RegisterControlClass(WC_BUTTON, ButtonProcedure); }

#include "platform/controls/dialog_manager.h"

#include "platform/controls/controls.h"
#include "platform/controls/common_controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"

#include <algorithm>
#include <string>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The dialog's own state follows the three system slots in its extra bytes.
constexpr int kStateSlot = int(3 * sizeof(LONG_PTR));
constexpr int kDialogExtraBytes = int(4 * sizeof(LONG_PTR));
constexpr LRESULT DC_HASDEFID = 0x534B;
constexpr int kScreenDpi = 96;

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    int unitX = 6;   // horizontal base unit: average character width
    int unitY = 13;  // vertical base unit: character height
    bool modal = false;
    bool ended = false;
    intptr_t result = 0;
    int defaultId = IDOK;
    HWND lastFocus = nullptr;
};

DialogState* StateOf(HWND dialog)
{
    return dialog ? reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, kStateSlot)) : nullptr;
}

// Messages whose dialog-procedure return value is the result itself.
bool ReturnsDirectly(UINT message)
{
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
           message == 0x0039 /* WM_COMPAREITEM */ || message == 0x002E /* WM_VKEYTOITEM */ ||
           message == 0x002F /* WM_CHARTOITEM */ || message == 0x0037 /* WM_QUERYDRAGICON */;
}

bool IsTabStop(HWND w)
{
    const LONG style = GetWindowLong(w, GWL_STYLE);
    return (style & LONG(WS_TABSTOP)) && IsWindowVisible(w) && IsWindowEnabled(w);
}

// The controls Tab stops at, in the template's order. A new child window goes to the front of
// its siblings, so that order is the sibling list read from its end.
std::vector<HWND> TabStops(HWND dialog)
{
    std::vector<HWND> stops;
    HWND first = GetWindow(dialog, GW_CHILD);
    for (HWND w = first ? GetWindow(first, GW_HWNDLAST) : nullptr; w; w = GetWindow(w, GW_HWNDPREV))
        if (IsTabStop(w)) stops.push_back(w);
    return stops;
}

HWND FirstTabStop(HWND dialog)
{
    const std::vector<HWND> stops = TabStops(dialog);
    return stops.empty() ? nullptr : stops.front();
}

HFONT MakeTemplateFont(const DialogTemplate& t)
{
    LOGFONT attributes{};
    attributes.lfHeight = -((t.pointSize * kScreenDpi + 36) / 72);
    attributes.lfWeight = FW_NORMAL;
    const size_t length = std::min<size_t>(std::char_traits<char16_t>::length(t.fontFace), LF_FACESIZE - 1);
    std::copy_n(t.fontFace, length, attributes.lfFaceName);
    return CreateFontIndirect(&attributes);
}

// Base units: the template font's height, and a width in the proportion of the face the
// templates were laid out for (6 by 13 pixels at 8 points). Our face is wider; measuring it
// would push a 158-unit dialog past the 240-pixel screen it was made to fill.
void MeasureBaseUnits(HFONT font, DialogState& state)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    state.unitX = std::max<int>(1, (tm.tmHeight * 6 + 6) / 13);
    state.unitY = std::max<int>(1, tm.tmHeight);
}

RECT UnitsToPixels(const DialogState& s, int x, int y, int cx, int cy)
{
    const int left = x * s.unitX / 4, top = y * s.unitY / 8;
    return {left, top, left + cx * s.unitX / 4, top + cy * s.unitY / 8};
}

LRESULT DialogWindowProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(dialog, message, wParam, lParam);
}

// Sizes the window so that its client area is `client`, whatever frame the window manager gives
// the style.
void SetClientSize(HWND hwnd, int width, int height)
{
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    const int extraW = (window.right - window.left) - client.right;
    const int extraH = (window.bottom - window.top) - client.bottom;
    SetWindowPos(hwnd, nullptr, 0, 0, width + extraW, height + extraH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void RegisterDialogClass()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DialogWindowProcedure;
    wc.cbWndExtra = kDialogExtraBytes;
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
}

// Builds a dialog and its controls from a template and sends WM_INITDIALOG; hidden unless the
// template asks to be visible. `asChild` makes it a child window (property-sheet pages).
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param,
                              bool asChild)
{
    if (!t) return nullptr;
    RegisterStandardControls();
    auto* state = new DialogState;
    state->proc = proc;
    state->font = MakeTemplateFont(*t);
    MeasureBaseUnits(state->font, *state);

    const RECT size = UnitsToPixels(*state, t->x, t->y, t->cx, t->cy);
    DWORD style = (t->style & ~(WS_VISIBLE | WS_CHILD | WS_POPUP)) | (asChild ? WS_CHILD : WS_POPUP);
    POINT origin{size.left, size.top};
    if (parent && !asChild) ClientToScreen(parent, &origin);
    HWND dialog = CreateWindowEx(0, WC_DIALOG, t->caption, style, origin.x, origin.y, size.right - size.left,
                                 size.bottom - size.top, parent, nullptr, instance, nullptr);
    if (!dialog) {
        DeleteObject(state->font);
        delete state;
        return nullptr;
    }
    SetWindowLongPtr(dialog, kStateSlot, reinterpret_cast<LONG_PTR>(state));
    SetWindowLongPtr(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SetClientSize(dialog, size.right - size.left, size.bottom - size.top);
    if (t->style & DS_CENTER) {
        const RECT visible = VisibleDesktopRect();
        RECT r{};
        GetWindowRect(dialog, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        MoveWindow(dialog, visible.left + (visible.right - visible.left - w) / 2,
                   visible.top + (visible.bottom - visible.top - h) / 2, w, h, FALSE);
    }
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), 0);

    for (const DialogItemTemplate& item : t->items) {
        const RECT r = UnitsToPixels(*state, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowEx(0, item.className, item.text, item.style | WS_CHILD, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, dialog,
                                      reinterpret_cast<HMENU>(uintptr_t(item.id)), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), 0);
    }

    HWND focus = FirstTabStop(dialog);
    const LRESULT setFocus = proc ? proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) : TRUE;
    if (!IsWindow(dialog)) return nullptr;
    if (setFocus && focus && !asChild) {
        // Focus goes to the first field once the dialog shows; remember it until then.
        state->lastFocus = focus;
    }
    if (t->style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOW);
        if (state->lastFocus) SetFocus(state->lastFocus);
    }
    return dialog;
}

namespace {

// Return, Escape and Tab inside a modal dialog, unless the control with the focus wants them.
bool HandleDialogKey(HWND dialog, const MSG& message)
{
    if (message.message != WM_KEYDOWN || !message.hwnd || (message.hwnd != dialog && !IsChild(dialog, message.hwnd)))
        return false;
    const LRESULT wants = SendMessage(message.hwnd, WM_GETDLGCODE, message.wParam, 0);
    if (wants & DLGC_WANTALLKEYS) return false;
    switch (message.wParam) {
    case VK_RETURN: {
        const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        const int id = HIWORD(uintptr_t(def)) == DC_HASDEFID ? LOWORD(uintptr_t(def)) : IDOK;
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        return true;
    }
    case VK_ESCAPE:
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    case VK_TAB: {
        if (wants & DLGC_WANTTAB) return false;
        HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0);
        if (next) SetFocus(next);
        return true;
    }
    default:
        return false;
    }
}

intptr_t RunModal(HWND dialog, HWND owner)
{
    DialogState* state = StateOf(dialog);
    state->modal = true;
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    if (state->lastFocus && IsWindow(state->lastFocus)) SetFocus(state->lastFocus);
    MSG message{};
    while (IsWindow(dialog) && !StateOf(dialog)->ended) {
        if (!GetMessage(&message, nullptr, 0, 0)) {
            PostQuitMessage(int(message.wParam));  // the main loop must still see it
            break;
        }
        if (HandleDialogKey(dialog, message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    const intptr_t result = IsWindow(dialog) && StateOf(dialog)->ended ? StateOf(dialog)->result : IDCANCEL;
    // The owner comes back before the dialog goes, so that activation returns to it.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    return result;
}

}  // namespace

intptr_t RunModalDialog(HWND dialog, HWND owner) { return dialog ? RunModal(dialog, owner) : -1; }

intptr_t DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param)
{
    HWND dialog = CreateDialogFromTemplate(instance, t, parent, proc, param, false);
    return dialog ? RunModal(dialog, parent) : -1;
}

intptr_t DialogBoxParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc, LPARAM param)
{
    return DialogBoxIndirectParam(instance, FindDialogResource(instance, templateId), parent, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param)
{
    return CreateDialogFromTemplate(instance, t, parent, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc, LPARAM param)
{
    return CreateDialogIndirectParam(instance, FindDialogResource(instance, templateId), parent, proc, param);
}

BOOL EndDialog(HWND dialog, intptr_t result)
{
    DialogState* state = StateOf(dialog);
    if (!state) return FALSE;
    state->ended = true;
    state->result = result;
    if (state->modal) PostMessage(dialog, WM_NULL, 0, 0);  // wake the loop
    else ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

bool IsModalDialog(HWND dialog)
{
    DialogState* state = StateOf(dialog);
    return state && state->modal && !state->ended;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = StateOf(dialog);
    if (!state) return DefWindowProc(dialog, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        if (state->proc) state->proc(dialog, message, wParam, lParam);
        DeleteObject(state->font);
        delete state;
        SetWindowLongPtr(dialog, kStateSlot, 0);
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    SetWindowLongPtr(dialog, DWL_MSGRESULT, 0);
    const LRESULT handled = state->proc ? state->proc(dialog, message, wParam, lParam) : 0;
    if (!IsWindow(dialog) || !StateOf(dialog)) return handled;  // the procedure destroyed the dialog
    if (handled) return ReturnsDirectly(message) ? handled : GetWindowLongPtr(dialog, DWL_MSGRESULT);

    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_STATIC));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC));
    case WM_CTLCOLOREDIT:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(dialog, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_STATIC));
        return 1;
    }
    case WM_CLOSE:
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_SETFOCUS: {
        HWND target = state->lastFocus && IsWindow(state->lastFocus) ? state->lastFocus : FirstTabStop(dialog);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_SETFONT:
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case DM_GETDEFID:
        return MAKELRESULT(state->defaultId, DC_HASDEFID);
    case DM_SETDEFID:
        state->defaultId = int(wParam);
        return TRUE;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    DialogState* state = StateOf(dialog);
    if (!state || !rect) return FALSE;
    *rect = UnitsToPixels(*state, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char digits[16];
    if (isSigned) std::snprintf(digits, sizeof(digits), "%d", int(value));
    else std::snprintf(digits, sizeof(digits), "%u", value);
    WCHAR text[16] = {};
    for (int i = 0; digits[i]; ++i) text[i] = char16_t(digits[i]);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    WCHAR text[32] = {};
    GetDlgItemText(dialog, id, text, 32);
    int i = 0;
    while (text[i] == u' ') ++i;
    bool negative = false;
    if (isSigned && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    uint64_t value = 0;
    const int firstDigit = i;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + uint64_t(text[i] - u'0');
        if (value > (isSigned ? 0x80000000ULL : 0xFFFFFFFFULL)) break;
    }
    while (text[i] == u' ') ++i;
    const bool ok = i > firstDigit && text[i] == 0 && value <= (isSigned ? (negative ? 0x80000000ULL : 0x7FFFFFFFULL) : 0xFFFFFFFFULL);
    if (translated) *translated = ok;
    if (!ok) return 0;
    return negative ? UINT(-int64_t(value)) : UINT(value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> stops = TabStops(dialog);
    if (stops.empty()) return nullptr;
    auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end()) return previous ? stops.back() : stops.front();
    const size_t index = size_t(at - stops.begin());
    return stops[(index + (previous ? stops.size() - 1 : 1)) % stops.size()];
}

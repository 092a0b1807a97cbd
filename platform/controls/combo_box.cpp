// The "ComboBox" class: the field, its drop button and the edit field of editable combos; every
// line message goes on to the drop-down list.
#include "platform/controls/combo_box.h"
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_box.h"
#include "platform/controls/list_box_drop.h"

#include <algorithm>

namespace {

constexpr int kMinDropLines = 6;

struct ComboState {
    HFONT font = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
    int dropHeight = 0;        // the height asked for at creation: field and list
    bool dropped = false;
    bool settingText = false;  // the program, not the user, changes the edit field
    int selectionAtDrop = -1;
};

bool IsEditable(HWND hwnd) { return (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & CBS_TYPEMASK) != CBS_DROPDOWNLIST; }

LRESULT ToList(const ComboState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    return s.list ? SendMessage(s.list, message, wParam, lParam) : CB_ERR;
}

int FieldHeight(HWND hwnd, const ComboState& s)
{
    return TextHeight(hwnd, s.font) + 6;
}

RECT ButtonRect(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    const int width = std::min<int>(r.bottom - 2, r.right / 2);
    return {r.right - 1 - width, 1, r.right - 1, r.bottom - 1};
}

RECT TextRect(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return {1, 1, ButtonRect(hwnd).left, r.bottom - 1};
}

// The field keeps the height of one line; the edit field covers its text area.
void FitField(HWND hwnd, ComboState& s)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    const int height = FieldHeight(hwnd, s);
    if (r.bottom != height) SetWindowPos(hwnd, nullptr, 0, 0, r.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (s.edit) {
        const RECT text = TextRect(hwnd);
        MoveWindow(s.edit, text.left, text.top, text.right - text.left, text.bottom - text.top, TRUE);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

std::u16string SelectedText(const ComboState& s)
{
    const LRESULT index = ToList(s, LB_GETCURSEL, 0, 0);
    if (index < 0) return {};
    std::u16string text(size_t(std::max<LRESULT>(ToList(s, LB_GETTEXTLEN, WPARAM(index), 0), 0)) + 1, u'\0');
    ToList(s, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.pop_back();
    return text;
}

// The field shows the selection: the edit field of an editable combo gets its text.
void ShowSelection(HWND hwnd, ComboState& s)
{
    if (s.edit && ToList(s, LB_GETCURSEL, 0, 0) >= 0) {
        s.settingText = true;
        SetWindowText(s.edit, SelectedText(s).c_str());
        s.settingText = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Paint(HWND hwnd, ComboState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT r{};
    GetClientRect(hwnd, &r);
    const bool enabled = IsWindowEnabled(hwnd);
    FrameRect(dc, &r, GetSysColorBrush(enabled ? COLOR_BTNSHADOW : COLOR_GRAYTEXT));
    RECT text = TextRect(hwnd);
    FillRect(dc, &text, enabled ? ParentBrush(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOW) : GetSysColorBrush(COLOR_BTNFACE));
    if (!s.edit) {
        const bool focused = GetFocus() == hwnd && !s.dropped;
        RECT mark{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
        if (focused) FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::u16string value = SelectedText(s);
        RECT label{text.left + 3, text.top, text.right - 1, text.bottom};
        DrawText(dc, value.c_str(), int(value.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
    }
    RECT button = ButtonRect(hwnd);
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (s.dropped ? DFCS_PUSHED : 0));
    if (s.dropped) ShiftRect(&button, 1, 1);
    DrawArrowGlyph(dc, button, ArrowDirection::Down, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    EndPaint(hwnd, &paint);
}

// Under the field, or above it when there is more room there.
void PlaceList(HWND hwnd, ComboState& s)
{
    RECT field{};
    GetWindowRect(hwnd, &field);
    const int lineHeight = int(std::max<LRESULT>(ToList(s, LB_GETITEMHEIGHT, 0, 0), 1));
    const int count = int(std::max<LRESULT>(ToList(s, LB_GETCOUNT, 0, 0), 1));
    const int roomAsked = std::max((s.dropHeight - (field.bottom - field.top)) / lineHeight, kMinDropLines);
    const int below = GetSystemMetrics(SM_CYSCREEN) - field.bottom, above = field.top;
    const int space = std::max(below, above) - 2;
    const int lines = std::max(1, std::min({count, roomAsked, space / lineHeight}));
    const int height = lines * lineHeight + 2;
    const int top = below >= height || below >= above ? field.bottom : field.top - height;
    SetWindowPos(s.list, HWND_TOP, field.left, top, field.right - field.left, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Drop(HWND hwnd, ComboState& s)
{
    if (s.dropped || !s.list) return;
    NotifyParent(hwnd, CBN_DROPDOWN);
    s.dropped = true;
    s.selectionAtDrop = int(ToList(s, LB_GETCURSEL, 0, 0));
    SendMessage(s.list, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
    PlaceList(hwnd, s);
    if (s.selectionAtDrop >= 0) ToList(s, LB_SETCURSEL, WPARAM(s.selectionAtDrop), 0);
    ToList(s, kListBoxDropMode, 1, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the list: `chosen` keeps the line the user took, otherwise the selection goes back.
void CloseUp(HWND hwnd, ComboState& s, bool chosen)
{
    if (!s.dropped) return;
    s.dropped = false;
    ToList(s, kListBoxDropMode, 0, 0);
    ShowWindow(s.list, SW_HIDE);
    const int selection = int(ToList(s, LB_GETCURSEL, 0, 0));
    if (chosen) {
        ShowSelection(hwnd, s);
        if (selection != s.selectionAtDrop) NotifyParent(hwnd, CBN_SELCHANGE);
        NotifyParent(hwnd, CBN_SELENDOK);
    } else {
        ToList(s, LB_SETCURSEL, WPARAM(s.selectionAtDrop), 0);
        NotifyParent(hwnd, CBN_SELENDCANCEL);
    }
    NotifyParent(hwnd, CBN_CLOSEUP);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void SelectByKey(HWND hwnd, ComboState& s, int step)
{
    const int count = int(ToList(s, LB_GETCOUNT, 0, 0));
    const int current = int(ToList(s, LB_GETCURSEL, 0, 0));
    const int target = std::clamp(current < 0 ? 0 : current + step, 0, count - 1);
    if (count == 0 || target == current) return;
    ToList(s, LB_SETCURSEL, WPARAM(target), 0);
    if (s.dropped) return;  // the list shows it; the choice comes with Return or a tap
    ShowSelection(hwnd, s);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

void OnKey(HWND hwnd, ComboState& s, WPARAM key)
{
    switch (key) {
    case VK_UP: SelectByKey(hwnd, s, -1); break;
    case VK_DOWN: SelectByKey(hwnd, s, 1); break;
    case VK_F1 + 3:  // F4
        if (s.dropped) CloseUp(hwnd, s, true);
        else Drop(hwnd, s);
        break;
    case VK_RETURN: CloseUp(hwnd, s, true); break;
    case VK_ESCAPE: CloseUp(hwnd, s, false); break;
    default: break;
    }
}

void PenDown(HWND hwnd, ComboState& s)
{
    HWND focusTarget = s.edit ? s.edit : hwnd;
    if (GetFocus() != focusTarget) SetFocus(focusTarget);
    if (s.dropped) CloseUp(hwnd, s, false);
    else Drop(hwnd, s);
}

// Notifications from the edit field and the list.
void OnChildCommand(HWND hwnd, ComboState& s, WPARAM wParam, LPARAM lParam)
{
    const WORD code = HIWORD(wParam);
    if (reinterpret_cast<HWND>(lParam) == s.list) {
        if (code == kDropChosen) CloseUp(hwnd, s, true);
        else if (code == kDropCancelled) CloseUp(hwnd, s, false);
        return;
    }
    switch (code) {
    case EN_SETFOCUS: NotifyParent(hwnd, CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
        CloseUp(hwnd, s, false);
        if (GetFocus() != hwnd) NotifyParent(hwnd, CBN_KILLFOCUS);
        break;
    case EN_CHANGE:
        if (!s.settingText) NotifyParent(hwnd, CBN_EDITCHANGE);
        break;
    case EN_UPDATE:
        if (!s.settingText) NotifyParent(hwnd, CBN_EDITUPDATE);
        break;
    default: break;
    }
}

LRESULT GetText(const ComboState& s, WPARAM size, LPARAM buffer)
{
    if (s.edit) return SendMessage(s.edit, WM_GETTEXT, size, buffer);
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out || size == 0) return 0;
    const std::u16string text = SelectedText(s);
    const size_t count = std::min(text.size(), size_t(size) - 1);
    std::copy_n(text.data(), count, out);
    out[count] = 0;
    return LRESULT(count);
}

LRESULT SetText(HWND hwnd, ComboState& s, LPARAM text)
{
    if (s.edit) {
        s.settingText = true;
        const LRESULT result = SendMessage(s.edit, WM_SETTEXT, 0, text);
        s.settingText = false;
        return result;
    }
    const LRESULT found = ToList(s, LB_FINDSTRINGEXACT, WPARAM(-1), text);
    if (found < 0) return CB_ERR;
    ToList(s, LB_SETCURSEL, WPARAM(found), 0);
    ShowSelection(hwnd, s);
    return TRUE;
}

void Create(HWND hwnd, ComboState& s, const CREATESTRUCT* create)
{
    s.dropHeight = create ? create->cy : 0;
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    // The list never takes activation: the dialog under it keeps the focus.
    s.list = CreateWindowEx(WS_EX_NOACTIVATE, WC_LISTBOX, nullptr, WS_POPUP | WS_BORDER | WS_VSCROLL | ((style & CBS_SORT) ? LBS_SORT : 0),
                            0, 0, 1, 1, hwnd, nullptr, nullptr, nullptr);
    if (IsEditable(hwnd)) {
        s.edit = CreateWindowEx(0, WC_EDIT, create ? create->lpszName : nullptr, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0,
                                1, 1, hwnd, reinterpret_cast<HMENU>(uintptr_t(kComboEditId)), nullptr, nullptr);
    }
    FitField(hwnd, s);
}

LRESULT AfterSelectionChange(HWND hwnd, ComboState& s, LRESULT result)
{
    ShowSelection(hwnd, s);
    return result;
}

LRESULT ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboState& s = EnsureControlState<ComboState>(hwnd);
    switch (message) {
    case WM_CREATE:
        Create(hwnd, s, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        StoreControlFont(hwnd, s.font, wParam, lParam);
        if (s.edit) SendMessage(s.edit, WM_SETFONT, wParam, lParam);
        FitField(hwnd, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
        if (s.edit) FitField(hwnd, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        PenDown(hwnd, s);
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, s, wParam);
        return 0;
    case WM_SETFOCUS:
        if (s.edit) SetFocus(s.edit);
        else NotifyParent(hwnd, CBN_SETFOCUS);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        if (s.edit && reinterpret_cast<HWND>(wParam) == s.edit) return 0;
        CloseUp(hwnd, s, false);
        if (!s.edit) NotifyParent(hwnd, CBN_KILLFOCUS);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        if (s.edit) EnableWindow(s.edit, BOOL(wParam));
        if (!wParam) CloseUp(hwnd, s, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_COMMAND:
        OnChildCommand(hwnd, s, wParam, lParam);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | (s.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT:
        return SetText(hwnd, s, lParam);
    case WM_GETTEXT:
        return GetText(s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return s.edit ? SendMessage(s.edit, WM_GETTEXTLENGTH, 0, 0) : LRESULT(SelectedText(s).size());
    case CB_ADDSTRING: return ToList(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return AfterSelectionChange(hwnd, s, ToList(s, LB_DELETESTRING, wParam, lParam));
    case CB_RESETCONTENT:
        ToList(s, LB_RESETCONTENT, 0, 0);
        if (s.edit) SetText(hwnd, s, reinterpret_cast<LPARAM>(u""));
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT: return ToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(s, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL:
        // No selection empties an edit field too.
        if (int(wParam) < 0 && s.edit) SetText(hwnd, s, reinterpret_cast<LPARAM>(u""));
        return AfterSelectionChange(hwnd, s, ToList(s, LB_SETCURSEL, wParam, 0));
    case CB_SELECTSTRING: return AfterSelectionChange(hwnd, s, ToList(s, LB_SELECTSTRING, wParam, lParam));
    case CB_GETLBTEXT: return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(s, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING: return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SETITEMDATA: return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMDATA: return ToList(s, LB_GETITEMDATA, wParam, 0);
    case CB_SHOWDROPDOWN:
        if (wParam) Drop(hwnd, s);
        else CloseUp(hwnd, s, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped;
    case CB_LIMITTEXT: return s.edit ? SendMessage(s.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return s.edit ? SendMessage(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        return s.edit ? SendMessage(s.edit, EM_SETSEL, WPARAM(int16_t(LOWORD(uintptr_t(lParam)))), int16_t(HIWORD(uintptr_t(lParam))))
                      : CB_ERR;
    case WM_DESTROY:
        if (s.list) DestroyWindow(s.list);
        s.list = nullptr;
        return 0;
    case WM_NCDESTROY:
        FreeControlState<ComboState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterComboBoxClass() { RegisterControlClass(WC_COMBOBOX, ComboBoxProcedure); }

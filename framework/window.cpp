#include "framework/window.h"

#include "framework/application.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"

#include <cwctype>

namespace {

// Control notification codes that move the input panel.
constexpr WORD CBN_SETFOCUS_CODE = 3;
constexpr WORD CBN_KILLFOCUS_CODE = 4;
constexpr WORD EN_SETFOCUS_CODE = 256;
constexpr WORD EN_KILLFOCUS_CODE = 512;
constexpr DWORD ES_READONLY_STYLE = 0x0800;
constexpr DWORD CBS_DROPDOWNLIST_STYLE = 0x0003;

bool ClassNameIs(HWND hwnd, const char16_t* name)
{
    WCHAR buffer[11] = {};
    GetClassName(hwnd, buffer, 11);  // the first ten characters decide
    for (int i = 0;; ++i) {
        if (std::towlower(wint_t(buffer[i])) != std::towlower(wint_t(name[i]))) return false;
        if (!name[i] || i == 9) return true;
    }
}

}  // namespace

Window::~Window() = default;

LRESULT Window::DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (previousProcedure_) return CallWindowProc(previousProcedure_, window_, message, wParam, lParam);
    if (isDialog_) return 0;
    return DefWindowProc(window_, message, wParam, lParam);
}

void Window::OnFinalMessage() {}

BOOL Window::OnNotify(int, NMHDR*, LRESULT*) { return FALSE; }
BOOL Window::OnCommand(WPARAM, LPARAM) { return FALSE; }
void Window::OnInitMenuPopup(HMENU) {}
BOOL Window::OnInitDialog() { return TRUE; }
int Window::OnCreate(CREATESTRUCT*) { return 0; }

BOOL Window::SubclassDlgItem(int id, HWND parent) { return Attach(GetDlgItem(parent, id)); }

Window* Window::FromHandle(HWND hwnd)
{
    return hwnd ? reinterpret_cast<Window*>(GetWindowLongPtr(hwnd, GWL_USERDATA)) : nullptr;
}

LRESULT Window::SharedWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        auto* object = static_cast<Window*>(create->lpCreateParams);
        if (!object) return DefWindowProc(hwnd, message, wParam, lParam);
        object->window_ = hwnd;
        SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
        return object->OnCreate(create);
    }
    if (message == WM_INITDIALOG) {
        auto* object = reinterpret_cast<Window*>(lParam);
        if (!object) return TRUE;
        object->window_ = hwnd;
        SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
        return object->OnInitDialog();
    }
    if (Window* object = FromHandle(hwnd)) return object->WindowProcedure(message, wParam, lParam);
    // Dialogs and pages without an object get the dialog manager's default (it calls us as their
    // dialog procedure, so "not handled" is the answer); other windows the system default.
    WCHAR className[8] = {};
    GetClassName(hwnd, className, 8);
    if (std::u16string_view(className) == WC_DIALOG) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT Window::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        if (font_) {
            DeleteObject(font_);
            font_ = nullptr;
        }
        DefaultProcedure(message, wParam, lParam);
        SendMessage(window_, MSG_DETACH, 0, 0);
        return 0;
    case MSG_DETACH:
        Detach();
        OnFinalMessage();  // may delete the object: nothing touches it afterwards
        return 0;
    case WM_CLOSE:
        SHSipPreference(window_, SIP_DOWN);
        return DefaultProcedure(message, wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (OnNotify(int(wParam), header, &result)) return result;
        return DefaultProcedure(message, wParam, lParam);
    }
    case WM_COMMAND:
        ApplyInputPanelRule(wParam, lParam);
        if (OnCommand(wParam, lParam)) return 0;
        return DefaultProcedure(message, wParam, lParam);
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    default:
        return DefaultProcedure(message, wParam, lParam);
    }
}

// Every editable field of every dialog raises the input panel when it gets the focus and lowers
// it when it loses it; read-only edits and drop-down-list combo boxes leave it alone.
void Window::ApplyInputPanelRule(WPARAM wParam, LPARAM lParam)
{
    const HWND control = reinterpret_cast<HWND>(lParam);
    const WORD code = HIWORD(wParam);
    if (!control || LOWORD(wParam) == 0) return;
    if (code != CBN_SETFOCUS_CODE && code != CBN_KILLFOCUS_CODE && code != EN_SETFOCUS_CODE &&
        code != EN_KILLFOCUS_CODE)
        return;
    if (!IsWindow(control) || !IsWindowEnabled(control)) return;
    const DWORD style = DWORD(GetWindowLong(control, GWL_STYLE));
    const bool editableCombo =
        ClassNameIs(control, u"combobox") && (style & CBS_DROPDOWNLIST_STYLE) != CBS_DROPDOWNLIST_STYLE;
    const bool writableEdit = !editableCombo && ClassNameIs(control, u"Edit") && !(style & ES_READONLY_STYLE);
    if ((code == CBN_SETFOCUS_CODE && editableCombo) || (code == EN_SETFOCUS_CODE && writableEdit))
        SHSipPreference(window_, SIP_UP);
    else if ((code == CBN_KILLFOCUS_CODE && editableCombo) || (code == EN_KILLFOCUS_CODE && writableEdit))
        SHSipPreference(window_, SIP_DOWN);
}

BOOL Window::Create(LPCWSTR className, DWORD style, const RECT* rect, HINSTANCE instance, HWND parent, UINT idOrMenu)
{
    if (!instance_) instance_ = instance ? instance : Application::Instance();
    const int x = rect ? rect->left : 0;
    const int y = rect ? rect->top : 0;
    const int width = rect ? rect->right : CW_USEDEFAULT;
    const int height = rect ? rect->bottom : CW_USEDEFAULT;
    HWND hwnd = CreateWindowEx(0, className, nullptr, style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(uintptr_t(idOrMenu)), instance_, this);
    // A system control never sent us its WM_CREATE: attach by subclassing.
    if (hwnd && !window_) Attach(hwnd);
    return window_ != nullptr;
}

BOOL Window::Attach(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd)) return FALSE;
    if (!instance_) instance_ = Application::Instance();
    window_ = hwnd;
    previousProcedure_ = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWL_WNDPROC));
    // A framework window already routes here; calling ourselves as the "old" procedure would
    // never end.
    if (previousProcedure_ == &SharedWindowProcedure) previousProcedure_ = nullptr;
    SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SharedWindowProcedure));
    OnCreate(nullptr);
    return TRUE;
}

void Window::Detach()
{
    if (!window_) return;
    if (previousProcedure_) {
        SetWindowLongPtr(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure_));
        previousProcedure_ = nullptr;
    }
    SetWindowLongPtr(window_, GWL_USERDATA, 0);
    window_ = nullptr;
}

BOOL Window::ModifyStyle(int index, DWORD remove, DWORD add, UINT positionFlags)
{
    const DWORD old = DWORD(GetWindowLong(window_, index));
    const DWORD updated = (old & ~remove) | add;
    if (updated == old) return FALSE;
    SetWindowLong(window_, index, LONG(updated));
    if (positionFlags)
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     positionFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void Window::SetHeadingFont(HWND control)
{
    if (!font_) {
        LOGFONT attributes{};
        GetObject(GetStockObject(SYSTEM_FONT), sizeof(attributes), &attributes);
        attributes.lfWeight = FW_BOLD;
        font_ = CreateFontIndirect(&attributes);
    }
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

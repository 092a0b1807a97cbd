#include "framework/frame_window.h"

#include "platform/gdi/gdi.h"
#include "platform/shell/menu_bar.h"
#include "platform/system/resources.h"

namespace {

constexpr WPARAM SPI_SETSIPINFO = 224;  // WM_SETTINGCHANGE: the input panel changed
constexpr WORD ID_APP_EXIT = 57665;
constexpr WORD ID_CLOSE = 8;
constexpr int kMaxTitle = 128;
constexpr size_t kMaxClassName = 49;

}  // namespace

FrameWindow::~FrameWindow()
{
    if (atom_) UnregisterClass(className_.c_str(), instance_);
}

void FrameWindow::MoveToVisibleDesktop()
{
    const RECT visible = VisibleDesktopRect();
    MoveWindow(window_, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top, FALSE);
}

LRESULT FrameWindow::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (client_) {
            menuBar_.FitClientWindow(client_);
            return 1;
        }
        break;
    case WM_ACTIVATE:
        // The panel is shared by all programs: leave it as we found it, take it back as we left it.
        savedInputPanel_.cbSize = sizeof(savedInputPanel_);
        if (LOWORD(wParam) == WA_INACTIVE) SipGetInfo(&savedInputPanel_);
        else SipSetInfo(&savedInputPanel_);
        break;
    case WM_CLOSE:
        DestroyWindow(window_);
        menuBar_.DestroyMenuBar();
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETSIPINFO) {
            MoveToVisibleDesktop();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnMenuBarNotify(int(wParam), reinterpret_cast<NMHDR*>(lParam), &result)) return result;
        break;
    }
    case MSG_DETACH:
        Window::WindowProcedure(message, wParam, lParam);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return Window::WindowProcedure(message, wParam, lParam);
}

BOOL FrameWindow::OnMenuBarNotify(int, NMHDR* header, LRESULT* result)
{
    if (!client_ || !header) return FALSE;
    if (header->code == NMN_MENUBAR_SHOWN) {
        menuBar_.FitClientWindow(nullptr);
        *result = 1;
        return TRUE;
    }
    if (header->code == NMN_MENUBAR_HIDDEN) {
        *result = 1;
        return TRUE;
    }
    return FALSE;
}

BOOL FrameWindow::OnCommand(WPARAM wParam, LPARAM)
{
    const WORD id = LOWORD(wParam);
    if (id != ID_APP_EXIT && id != ID_CLOSE) return FALSE;
    DestroyWindow(window_);
    return TRUE;
}

int FrameWindow::OnCreate(CREATESTRUCT*)
{
    if (!menuBar_.CreateMenuBar(menuId_, window_, instance_)) return -1;
    HICON icon = LoadIcon(instance_, menuId_);
    SendMessage(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    return 0;
}

BOOL FrameWindow::CreateFrame(HINSTANCE instance, LPCWSTR className, UINT menuId)
{
    instance_ = instance;
    menuId_ = menuId;
    savedInputPanel_.cbSize = sizeof(savedInputPanel_);
    SipGetInfo(&savedInputPanel_);

    className_ = std::u16string(className).substr(0, kMaxClassName);
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Window::SharedWindowProcedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, menuId);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = className_.c_str();
    atom_ = RegisterClass(&wc);
    if (!atom_) return FALSE;

    WCHAR title[kMaxTitle] = {};
    LoadString(instance, menuId, title, kMaxTitle);
    CreateWindowEx(0, MAKEINTATOM(atom_), title, WS_VISIBLE, 0, 26, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                   instance, this);
    if (!window_) return FALSE;
    HICON icon = LoadIcon(instance, menuId);
    SendMessage(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    MoveToVisibleDesktop();
    ShowWindow(window_, SW_SHOW);
    return TRUE;
}

#include "framework/menu_bar_manager.h"

#include "platform/shell/input_panel.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/shell.h"

#include <algorithm>

HWND MenuBarManager::CreateMenuBar(UINT menuId, HWND parent, HINSTANCE instance)
{
    DestroyMenuBar();
    SHMENUBARINFO info{};
    info.cbSize = sizeof(info);
    info.hwndParent = parent;
    info.nToolBarId = menuId;
    info.hInstRes = instance;
    if (!SHCreateMenuBar(&info)) return nullptr;
    parent_ = parent;
    menuId_ = menuId;
    menuBar_ = info.hwndMB;
    return menuBar_;
}

void MenuBarManager::DestroyMenuBar()
{
    if (menuBar_ && IsWindow(menuBar_)) DestroyWindow(menuBar_);
    if (secondBar_ && !secondBarShared_ && IsWindow(secondBar_)) DestroyWindow(secondBar_);
    menuBar_ = nullptr;
    secondBar_ = nullptr;
}

void MenuBarManager::FitClientWindow(HWND client)
{
    if (client) client_ = client;
    if (!client_ || !parent_) return;
    static const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT frame{};
    GetWindowRect(parent_, &frame);
    SIPINFO sip{};
    sip.cbSize = sizeof(sip);
    SipGetInfo(&sip);
    int height = std::min<int>(screenHeight, sip.rcVisibleDesktop.bottom) - frame.top;
    if (!(sip.fdwFlags & SIPF_ON)) height -= kMenuBarHeight;
    SetWindowPos(client_, nullptr, 0, 0, frame.right - frame.left, std::max(height, 0),
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
}

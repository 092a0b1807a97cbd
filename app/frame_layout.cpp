// The frame's panes and modes: the start-up splash, the main layout with the strip where the
// settings put it, and full screen.
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/shell.h"
#include "platform/system/resources.h"

namespace {

constexpr UINT IDB_SPLASH = 8801;

}  // namespace

// The strip first and the view second, stacked, until the main layout applies the setting.
void MainFrame::ArrangePanes()
{
    const StripPosition position = StripPosition(settings_.prevPosition <= STRIP_RIGHT ? settings_.prevPosition : 0);
    splitter_.SetPanes(strip_, view_.GetHandle(), position);
}

void MainFrame::OnShowSplash()
{
    // The splash takes the place of both panes.
    ShowWindow(view_.GetHandle(), SW_HIDE);
    if (strip_) ShowWindow(strip_, SW_HIDE);
    splitter_.SetSplash(LoadBitmap(instance_, IDB_SPLASH));
    ApplyShellMode(true);
}

void MainFrame::OnShowMain()
{
    if (ThumbnailStrip::IsExpanded()) {
        LeaveExpandedStrip();
        return;
    }
    if (splitter_.HasSplash()) {
        ApplyShellMode(false);
        startedWithoutFile_ = false;
        splitter_.SetSplash(nullptr);
    }
    ArrangePanes();
    ShowWindow(view_.GetHandle(), SW_SHOW);
    PlaceStrip();
    splitter_.Layout();
    SendMessage(window_, MSG_OPEN_STORED_FILE, 0, 0);
    SetFocus(window_);
    UpdateToolBar();
}

void MainFrame::SetFullScreen(bool on)
{
    if (on && fullScreen_) return;
    // The panes are hidden while the window changes size, so they are laid out once, at the end.
    splitter_.SetLayoutSuspended(true);
    ShowWindow(view_.GetHandle(), SW_HIDE);
    if (strip_) ShowWindow(strip_, SW_HIDE);
    ApplyShellMode(on);
    if (!on && strip_ && !settings_.prevHideBar) ShowWindow(strip_, SW_SHOW);
    ShowWindow(view_.GetHandle(), SW_SHOW);
    fullScreen_ = on;
    splitter_.SetLayoutSuspended(false);
    splitter_.Layout();
}

void MainFrame::ApplyShellMode(bool on)
{
    splitter_.SetLayoutSuspended(true);
    if (on) {
        SHFullScreen(window_, SHFS_HIDETASKBAR);
        SHFullScreen(window_, SHFS_HIDESIPBUTTON);
        SHFullScreen(window_, SHFS_HIDESTARTICON);
        if (HWND bar = menuBar_.GetMenuBar()) CommandBar_Show(bar, FALSE);
    } else {
        SHFullScreen(window_, SHFS_SHOWTASKBAR);
        SHFullScreen(window_, SHFS_SHOWSIPBUTTON);
        SHFullScreen(window_, SHFS_SHOWSTARTICON);
        if (HWND bar = menuBar_.GetMenuBar()) CommandBar_Show(bar, TRUE);
    }
    const int top = on ? 0 : kTaskBarHeight;
    MoveWindow(window_, 0, top, ScreenWidth(), ScreenHeight(), FALSE);
    if (on) {
        RECT client{};
        GetClientRect(window_, &client);
        MoveWindow(client_, 0, 0, client.right, client.bottom, FALSE);
    } else {
        menuBar_.FitClientWindow(client_);
    }
    splitter_.SetLayoutSuspended(false);
    splitter_.Layout();
}

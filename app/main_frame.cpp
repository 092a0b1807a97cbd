#include "app/main_frame.h"

#include "app/private_messages.h"
#include "app/tool_bar_configurations.h"
#include "app/tool_bar_image_list.h"
#include "framework/show_help.h"
#include "platform/display/screen.h"
#include "platform/fs/file_api.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/menu.h"
#include "platform/shell/shell.h"
#include "platform/system/resources.h"

#include <algorithm>

namespace {

constexpr int kTooltipChars = 32;
constexpr UINT ID_HELP = 17025;
constexpr UINT ID_FILE_MENU_BUTTON = 17500;
constexpr int kRecentFilesPosition = 15;  // the "Recent files" pop-up in the File pop-up
constexpr const char16_t* kHelpDocument = u"\\Windows\\Nimbalo.htm";
// The link file a web address is opened through; it never outlives the run.
constexpr const char16_t* kTemporaryLinkFile = u"\\My Documents\\temp.url";
constexpr int kMaxMenuItems = 256;
constexpr UINT IDB_SPLASH = 8801;
constexpr int kVideoPauseImage = 10;
constexpr int kVideoLastFrameImage = 11;
constexpr int kVideoPlayImage = 0;
constexpr int kVideoLastFrameDisabledImage = 5;

}  // namespace

MainFrame::MainFrame(const std::u16string& commandLine, CodecRegistry& codecs) : codecs_(codecs)
{
    LoadSettings(&settings_);
    if (!commandLine.empty()) {
        SetCurrentFile(commandLine.c_str());
        startedWithoutFile_ = false;
    }
}

void MainFrame::SetCurrentFile(const char16_t* path)
{
    const size_t length = std::min<size_t>(std::char_traits<char16_t>::length(path), MAX_PATH - 1);
    std::copy_n(path, length, settings_.currentFile);
    settings_.currentFile[length] = 0;
}

BOOL MainFrame::CreateMainWindow(HINSTANCE instance) { return CreateFrame(instance, kMainWindowClass, 101); }

int MainFrame::OnCreate(CREATESTRUCT* createParameters)
{
    if (FrameWindow::OnCreate(createParameters) != 0) return -1;
    RECT client{};
    GetClientRect(window_, &client);
    RECT area{0, 0, client.right, client.bottom};
    if (!splitter_.Create(className_.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, &area, instance_, window_, 0))
        return -1;
    client_ = splitter_.GetHandle();
    SendMessage(window_, MSG_SET_MENUBAR, MENUBAR_IMAGE, 0);
    ShowWindow(window_, SW_SHOW);
    if (startedWithoutFile_) PostMessage(window_, MSG_SHOW_SPLASH, 0, 0);
    else SendMessage(window_, MSG_SHOW_MAIN, 0, 0);
    return 0;
}

LRESULT MainFrame::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MSG_SHOW_SPLASH:
        OnShowSplash();
        return 0;
    case MSG_SHOW_MAIN:
        OnShowMain();
        return 0;
    case MSG_OPEN_STORED_FILE:
        OnOpenStoredFile();
        return 0;
    case MSG_SET_MENUBAR:
        OnSetMenuBar(UINT(wParam));
        return 0;
    case MSG_UPDATE_TOOLBAR:
        UpdateToolBar();
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        SendCommand(ID_FULL_SCREEN);
        return 0;
    case WM_TIMER:
        KillTimer(window_, wParam);
        if (wParam == TIMER_DELAYED_EXIT) PostMessage(window_, WM_COMMAND, ID_EXIT, 0);
        return 0;
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    case WM_CLOSE:
        // Closing from outside (the desktop window, a signal, a script's end) is the Exit command.
        SendCommand(ID_EXIT);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return FrameWindow::WindowProcedure(message, wParam, lParam);
    default:
        return FrameWindow::WindowProcedure(message, wParam, lParam);
    }
}

// The shutdown order: everything that runs is stopped before the settings are saved.
void MainFrame::OnDestroy()
{
    SaveAllSettings();
    DeleteFileW(kTemporaryLinkFile);
}

void MainFrame::SendCommand(UINT id) { SendMessage(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void MainFrame::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_RETURN: SendCommand(ID_FULL_SCREEN); break;
    case VK_LEFT:
    case VK_UP: SendCommand(ID_PREVIOUS_IMAGE); break;
    case VK_RIGHT:
    case VK_DOWN: SendCommand(ID_NEXT_IMAGE); break;
    default: break;
    }
}

BOOL MainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Navigation past either end only beeps.
    const bool atEnd = ListCount() == 0;  // the current index joins this test with the image list
    if (((id == ID_NEXT_IMAGE || id == ID_LAST_IMAGE) && atEnd) ||
        ((id == ID_PREVIOUS_IMAGE || id == ID_FIRST_IMAGE) && atEnd)) {
        MessageBeep(MB_ICONASTERISK_SOUND);
        return TRUE;
    }
    if (id >= ID_ZOOM_FIRST && id <= ID_ZOOM_LAST && QueryCommandState(id) != 1) {
        MessageBeep(MB_ICONASTERISK_SOUND);
        return TRUE;
    }
    if (id >= recentFiles_.FirstCommandId() && id < recentFiles_.FirstCommandId() + kRecentFileCount)
        return OpenRecentFile(id) ? TRUE : FALSE;
    if (id == ID_FULL_SCREEN) {
        if (QueryCommandState(id) == 1) ApplyShellMode(!fullScreen_);
        return TRUE;
    }
    if (id == ID_HELP) {
        ShowHelp(window_, kHelpDocument, nullptr);
        return TRUE;
    }
    return FrameWindow::OnCommand(wParam, lParam);
}

int MainFrame::QueryCommandState(UINT id)
{
    const bool busy = SlideShowRunning(), playing = IsPlaying();
    const int count = ListCount();
    switch (id) {
    case 17000: case 17020: case 17026: case 17302: case 31901:
    case 17022: case 17304:
        return !busy && !fullScreen_ && !playing;
    case 24:
        return 0;
    case 17001: case 17005:
        return count > 1;  // and the current index above 0, once there is one
    case 17002: case 17006:
        return count > 0;
    case 17003:
        return HasImage();
    case 17004:
        return count > 1 && !playing;
    case 17021: case 17024: case 17033: case 17034: case 17035: case 17036: case 17037: case 17038:
    case 17040: case 17041: case 17042: case 17301: case 17315:
        return count > 0 && !busy && !playing;
    case 17027: case 31904:
        return HasImage() && !busy && !fullScreen_;
    case 17039:
        return 1;
    case 17303: case 30059: case 30060: case 30061:
        return HasImage();
    default:
        if ((id >= 17007 && id <= 17018) || id == 17028 || (id >= 17310 && id <= 17312) || (id >= 17320 && id <= 17322))
            return HasImage();
        return -1;
    }
}

void MainFrame::OnInitMenuPopup(HMENU menu)
{
    WCHAR text[64] = {};
    LoadString(instance_, SlideShowRunning() ? 21323 : 21324, text, 64);
    ModifyMenu(menu, ID_SLIDE_SHOW, MF_BYCOMMAND | MF_STRING, ID_SLIDE_SHOW, text);
    LoadString(instance_, IsPlaying() ? 10004 : 10003, text, 64);
    ModifyMenu(menu, ID_PLAY_VIDEO, MF_BYCOMMAND | MF_STRING, ID_PLAY_VIDEO, text);
    LoadString(instance_, StripShown() ? 21344 : 21343, text, 64);
    ModifyMenu(menu, ID_SHOW_HIDE_THUMBNAILS, MF_BYCOMMAND | MF_STRING, ID_SHOW_HIDE_THUMBNAILS, text);
    CheckMenuItem(menu, ID_FULL_SCREEN, MF_BYCOMMAND | (fullScreen_ ? MF_CHECKED : MF_UNCHECKED));
    PrepareMenu(menu, 0);
}

// Every item by position: sub-menus the same way, items with an id greyed or enabled as the
// command's state says (no opinion leaves them alone).
void MainFrame::PrepareMenu(HMENU menu, int depth)
{
    const int count = std::min(GetMenuItemCount(menu), kMaxMenuItems);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (depth < 8) PrepareMenu(sub, depth + 1);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == 0xFFFFFFFF) continue;
        const int state = QueryCommandState(id);
        if (state >= 0) EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (state ? MF_ENABLED : MF_GRAYED));
    }
}

void MainFrame::OnSetMenuBar(UINT configuration)
{
    SHFullScreen(window_, SHFS_HIDESIPBUTTON);
    if (configuration == menuBarConfiguration_) {
        UpdateToolBar();
        return;
    }
    if (configuration == MENUBAR_DRAW) {
        // Draw mode brings its own buttons; the recorded configuration stays the one to return to.
        buttons_.clear();
        menuBar_.CreateMenuBar(MenuBarResourceOf(MENUBAR_DRAW), window_, instance_);
        UpdateToolBar();
        return;
    }
    const UINT target = configuration == MENUBAR_REBUILD ? menuBarConfiguration_ : configuration;
    const std::vector<ToolButtonDefinition>& definitions = ToolButtonsOf(target);
    if (configuration != MENUBAR_REBUILD) {
        buttons_.clear();
        for (size_t i = 0; i < definitions.size(); ++i) {
            TBBUTTON b{};
            b.iBitmap = int(i);
            b.idCommand = int(definitions[i].commandId);
            b.fsState = TBSTATE_ENABLED | (definitions[i].initiallyChecked ? TBSTATE_CHECKED : 0);
            b.fsStyle = definitions[i].checkGroup ? TBSTYLE_CHECKGROUP : TBSTYLE_BUTTON;
            buttons_.push_back(b);
        }
    }
    HWND bar = menuBar_.CreateMenuBar(MenuBarResourceOf(target), window_, instance_);
    if (bar && !buttons_.empty()) {
        const MenuBarTemplate* resource = FindMenuBarResource(instance_, MenuBarResourceOf(target));
        const size_t textButtons = resource ? resource->buttons.size() : 0;
        // Entries for the text buttons first, then one per tool button: two more than buttons.
        std::vector<std::u16string> tips(textButtons);
        for (const ToolButtonDefinition& d : definitions) {
            WCHAR tip[kTooltipChars] = {};
            LoadString(instance_, d.tooltipStringId, tip, kTooltipChars);
            tips.emplace_back(tip);
        }
        std::vector<LPCWSTR> pointers;
        for (const std::u16string& t : tips) pointers.push_back(t.c_str());
        CommandBar_AddToolTips(bar, UINT(pointers.size()), pointers.data());
        CommandBar_AddBitmap(bar, instance_, int(target), int(buttons_.size()), 16, 16);
        CommandBar_AddButtons(bar, UINT(buttons_.size()), buttons_.data());
    }
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    AttachRecentFiles(bar, target);
    menuBarConfiguration_ = target;
    menuBar_.FitClientWindow(client_);
    if (fullScreen_ && bar) CommandBar_Show(bar, FALSE);
    UpdateToolBar();
}

void MainFrame::UpdateToolBar()
{
    SHFullScreen(window_, SHFS_HIDESIPBUTTON);
    HWND bar = menuBar_.GetMenuBar();
    if (!bar) return;
    bool hasPlayButtons = false;
    for (const TBBUTTON& b : buttons_) {
        if (b.fsStyle & (TBSTYLE_SEP | TBSTYLE_DROPDOWN)) continue;
        if (b.idCommand == int(ID_START_VIDEO)) hasPlayButtons = true;
        const int state = QueryCommandState(UINT(b.idCommand));
        if (state >= 0) SendMessage(bar, TB_ENABLEBUTTON, WPARAM(b.idCommand), MAKELPARAM(state, 0));
    }
    if (!hasPlayButtons) return;
    const bool playing = IsPlaying(), directDisplay = IsDirectDisplayClip();
    SendMessage(bar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(GetToolBarImageList()));
    const int playImage = playing && directDisplay ? kVideoPauseImage : kVideoPlayImage;
    if (SendMessage(bar, TB_GETBITMAP, ID_START_VIDEO, 0) != playImage)
        SendMessage(bar, TB_CHANGEBITMAP, ID_START_VIDEO, playImage);
    const int lastImage = QueryCommandState(ID_LAST_FRAME) == 1 ? kVideoLastFrameImage : kVideoLastFrameDisabledImage;
    if (SendMessage(bar, TB_GETBITMAP, ID_LAST_FRAME, 0) != lastImage) SendMessage(bar, TB_CHANGEBITMAP, ID_LAST_FRAME, lastImage);
    SendMessage(bar, TB_CHECKBUTTON, ID_START_VIDEO, MAKELPARAM(playing && !directDisplay, 0));
    SendMessage(bar, TB_CHECKBUTTON, ID_STOP_VIDEO, MAKELPARAM(!playing, 0));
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
    fullScreen_ = on;
    splitter_.SetLayoutSuspended(false);
    splitter_.Layout();
}

void MainFrame::OnShowSplash()
{
    splitter_.SetSplash(LoadBitmap(instance_, IDB_SPLASH));
    ApplyShellMode(true);
}

void MainFrame::OnShowMain()
{
    if (splitter_.HasSplash()) {
        ApplyShellMode(false);
        startedWithoutFile_ = false;
        splitter_.SetSplash(nullptr);
    }
    splitter_.Layout();
    SendMessage(window_, MSG_OPEN_STORED_FILE, 0, 0);
    SetFocus(window_);
    UpdateToolBar();
}

void MainFrame::OnOpenStoredFile()
{
    // Everything already queued happens first, as if the user had waited.
    MSG message{};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    SetCurrentFile(ReadFileName().c_str());
    // The image list opens the file here once it is part of the frame; the title already
    // follows what was asked for.
    ShowTitleOf(settings_.currentFile);
}

// The title is the file's name; a folder pattern, which names no single picture, leaves the
// program's name.
void MainFrame::ShowTitleOf(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const bool pattern = name.empty() || name.find_first_of(u"*?") != std::u16string::npos;
    SetWindowText(window_, pattern ? u"Nimbalo" : name.c_str());
}

void NimbaloApplication::OnIdle()
{
    auto* frame = dynamic_cast<MainFrame*>(Window::FromHandle(GetMainWindow()));
    if (frame) frame->UpdateToolBar();
}

BOOL NimbaloApplication::IsIdleMessage(const MSG* message)
{
    if (message->message == WM_PAINT || message->message == WM_SYSTIMER) return FALSE;
    if (message->message == WM_MOUSEMOVE) {
        if (message->pt.x == lastMove_.x && message->pt.y == lastMove_.y) return FALSE;
        lastMove_ = message->pt;
    }
    return TRUE;
}

// Only the image configuration's File pop-up carries the recent files.
void MainFrame::AttachRecentFiles(HWND bar, UINT configuration)
{
    HMENU file = nullptr;
    if (bar && configuration == MENUBAR_IMAGE)
        file = reinterpret_cast<HMENU>(SendMessage(bar, SHCMBM_GETSUBMENU, 0, ID_FILE_MENU_BUTTON));
    recentFiles_.Attach(file ? GetSubMenu(file, kRecentFilesPosition) : nullptr, 0);
}

// The chosen entry moves to the top and becomes the file to open.
bool MainFrame::OpenRecentFile(UINT id)
{
    char16_t path[MAX_PATH];
    if (!recentFiles_.Get(id, path))
        return false;
    recentFiles_.Add(path);
    SetCurrentFile(path);
    ShowTitleOf(settings_.currentFile);
    return true;
}

void MainFrame::SaveAllSettings() { SaveSettings(settings_); }

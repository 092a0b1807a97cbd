/*
 * Builds the frame's window tree, routes its messages and tears it down. The constructor loads the
 * settings and hands the loading ones to the loader. OnCreate then builds the splitter, the view,
 * the video player and the strip in that order, because later steps use the handles of earlier
 * ones. WindowProcedure turns private messages, keys, timers and closes into handlers or commands.
 * OnDestroy stops the workers before the list they share is cleared. The application's idle hooks
 * keep the tool bar current.
 */
#include "app/main_frame.h"

#include "app/private_messages.h"
#include "platform/fs/file_api.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"

#include <algorithm>

namespace {

// The link file a web address is opened through; it never outlives the run.
constexpr const char16_t* kTemporaryLinkFile = u"\\My Documents\\temp.url";

}  // namespace

// loader_ and player_ are given list_ and view_, which the declaration order constructs before
// them.
MainFrame::MainFrame(const std::u16string& commandLine, CodecRegistry& codecs)
    : codecs_(codecs), loader_(list_, codecs), view_(codecs), player_(view_, loader_, codecs)
{
    LoadSettings(&settings_);
    // This must come after LoadSettings, because it reads settings_.
    ApplyLoaderOptions();
    if (!commandLine.empty()) {
        SetCurrentFile(commandLine.c_str());
        // With a file given, OnCreate sends MSG_SHOW_MAIN instead of posting the splash.
        startedWithoutFile_ = false;
    }
}

MainFrame::~MainFrame()
{
    // The loader shares the list: it stops before the list goes.
    loader_.Stop();
}

// The settings that shape loading, for the loader (again whenever the Options change them).
void MainFrame::ApplyLoaderOptions()
{
    LoaderOptions options;
    options.notLoadInBkg = settings_.notLoadInBkg != 0;
    options.notCacheImage = settings_.notCacheImage != 0;
    options.loadInReducedSize = settings_.loadInReducedSize != 0;
    options.iPaqOptimization = settings_.iPaqOptimization != 0;
    options.autoZoomToFit = settings_.autoZoomToFit != 0;
    options.landscapeMode = settings_.landscapeMode;
    loader_.SetOptions(options);
}

void MainFrame::SetCurrentFile(const char16_t* path)
{
    // The copy is capped at MAX_PATH - 1 characters so the terminator still fits. With MAX_PATH
    // 260, a 300-character path keeps 259 characters and sets index 259 to 0.
    const size_t length = std::min<size_t>(std::char_traits<char16_t>::length(path), MAX_PATH - 1);
    std::copy_n(path, length, settings_.currentFile);
    settings_.currentFile[length] = 0;
}

BOOL MainFrame::CreateMainWindow(HINSTANCE instance) { return CreateFrame(instance, kMainWindowClass, 101); }

int MainFrame::OnCreate(CREATESTRUCT* createParameters)
{
    // A non-zero result from the base class aborts creation.
    if (FrameWindow::OnCreate(createParameters) != 0) return -1;
    RECT client{};
    GetClientRect(window_, &client);
    RECT area{0, 0, client.right, client.bottom};
    if (!splitter_.Create(className_.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, &area, instance_, window_, 0))
        return -1;
    client_ = splitter_.GetHandle();
    if (!view_.CreateView(instance_, client_, window_, ID_VIEW_PANE)) return -1;
    view_.SetLoader(&loader_);
    view_.SetBackgroundColour(settings_.bkgColor);
    // The video position slider takes the bottom rows of the panes' area when it is shown.
    player_.Create(instance_, window_, [this](bool shown) {
        splitter_.SetSliderShown(shown);
        splitter_.Layout();
        RECT area{};
        GetWindowRect(client_, &area);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&area), 2);
        return area;
    });
    CreateStrip();
    // The loader is told the strip's window, which CreateStrip has just made.
    loader_.SetWindows(strip_, view_.GetHandle());
    ArrangePanes();
    SendMessage(window_, MSG_SET_MENUBAR, MENUBAR_IMAGE, 0);
    ShowWindow(window_, SW_SHOW);
    // The splash is posted, so it runs after creation finishes; the main view is sent, so it is
    // shown at once.
    if (startedWithoutFile_) PostMessage(window_, MSG_SHOW_SPLASH, 0, 0);
    else SendMessage(window_, MSG_SHOW_MAIN, 0, 0);
    return 0;
}

LRESULT MainFrame::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MSG_SHOW_SPLASH: OnShowSplash(); return 0;
    case MSG_SHOW_MAIN: OnShowMain(); return 0;
    case MSG_OPEN_STORED_FILE: OnOpenStoredFile(); return 0;
    case MSG_SET_MENUBAR: OnSetMenuBar(UINT(wParam)); return 0;
    case MSG_UPDATE_TOOLBAR: UpdateToolBar(); return 0;
    case MSG_NAVIGATE: OnNavigate(int(wParam)); return 0;
    case MSG_ROTATE: view_.Rotate(int32_t(wParam), true); return 0;
    case MSG_RECLAIM_MEMORY: loader_.ReclaimMemory(uint64_t(wParam), -1, false); return 0;
    case WM_HIBERNATE: loader_.ReclaimMemory(0, -1, false); return 0;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    case WM_HOTKEY: OnHotKey(int(wParam)); return 0;
    case WM_LBUTTONDBLCLK: SendCommand(ID_FULL_SCREEN); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_HSCROLL: player_.OnSlider(LOWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    case WM_KILLFOCUS:
        // An expanded strip collapses when the frame loses focus, before default handling.
        if (ThumbnailStrip::IsExpanded()) LeaveExpandedStrip();
        return FrameWindow::WindowProcedure(message, wParam, lParam);
    case WM_CLOSE:
        // Closing from outside (the desktop window, a signal, a script's end) is the Exit command.
        SendCommand(ID_EXIT);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return FrameWindow::WindowProcedure(message, wParam, lParam);
    default: return FrameWindow::WindowProcedure(message, wParam, lParam);
    }
}

// The shutdown order: whatever runs stops, the pictures go, then the settings are saved.
void MainFrame::OnDestroy()
{
    slideShow_.Stop();
    player_.Leave();
    loader_.Stop();
    view_.External().ReleaseAll();
    // The view drops its entry before list_.Clear, so it points at no entry of a cleared list.
    view_.SetEntry(nullptr, false);
    list_.Clear();
    SaveAllSettings();
    DeleteFileW(kTemporaryLinkFile);
    CleanAtExit();
}

void MainFrame::SaveAllSettings() { SaveSettings(settings_); }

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

void MainFrame::OnTimer(UINT_PTR id)
{
    // Every timer fires once here: it is killed first, then the slide show gets the first claim on
    // it.
    KillTimer(window_, id);
    if (slideShow_.OnTimer(id)) return;
    // wParam ID_EXIT with a zero high word is the same as MAKEWPARAM(ID_EXIT, 0).
    if (id == TIMER_DELAYED_EXIT) PostMessage(window_, WM_COMMAND, ID_EXIT, 0);
}

void NimbaloApplication::OnIdle()
{
    // The cast yields null when the main window is not a MainFrame, and then nothing is updated.
    auto* frame = dynamic_cast<MainFrame*>(Window::FromHandle(GetMainWindow()));
    if (frame) frame->UpdateToolBar();
}

BOOL NimbaloApplication::IsIdleMessage(const MSG* message)
{
    if (message->message == WM_PAINT || message->message == WM_SYSTIMER) return FALSE;
    if (message->message == WM_MOUSEMOVE) {
        // A move to the same point as the last one is not activity. lastMove_ starts at (-1, -1),
        // so the first move counts.
        if (message->pt.x == lastMove_.x && message->pt.y == lastMove_.y) return FALSE;
        lastMove_ = message->pt;
    }
    return TRUE;
}

// The frame's command routing: the view's pre-filter first, then the navigation guard, the
// recent files, the zoom commands, and the command table. A feature adds its commands here as
// rows of the table; a command without a row is greyed in every menu and does nothing.
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "album/landscape_mode.h"
#include "framework/show_help.h"
#include "utils/system_info_dialog.h"
#include "platform/fs/file_api.h"
#include "platform/shell/shell.h"

#include <array>
#include <string_view>

namespace {

constexpr UINT ID_HELP = 17025;
constexpr UINT ID_OPEN_QUIETLY = 31901;  // no menu item: the same as Open
// The document that ShowHelp opens for the Help command.
constexpr const char16_t* kHelpDocument = u"\\Windows\\Nimbalo.htm";
constexpr UINT ID_ZOOM_TO_FIT = 17007;
constexpr UINT ID_ZOOM_IN = 17008;
constexpr UINT ID_ZOOM_OUT = 17009;
constexpr UINT ID_ZOOM_50 = 17010;
constexpr UINT ID_ROTATE_TO_FIT = 17028;
constexpr UINT ID_ROTATE_PLUS_90 = 17016;
constexpr UINT ID_ROTATE_MINUS_90 = 17018;
constexpr UINT ID_ALL_TO_PORTRAIT = 17040;
constexpr UINT ID_ALL_TO_AUTO_LANDSCAPE = 17042;
// The timer interval CommandExit sets so that Exit is tried again once playback has stopped.
constexpr UINT kDelayedExitMs = 300;
constexpr UINT ID_SAVE_ALBUM = 17024;
constexpr float kZoomInStep = 1.15f;
constexpr float kZoomOutStep = 0.85f;
// 50%, 75%, 100%, 200%, 300%, 400%.
constexpr std::array<float, 6> kZoomSteps = {0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f};

// A file, or a pattern whose folder is there.
bool PathExists(std::u16string_view path)
{
    // A path that exists as typed is accepted first, whether it is a file or a folder.
    if (GetFileAttributesW(std::u16string(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const size_t slash = path.rfind(u'\\');
    // Only a path with a * or ? after its last backslash is treated as a pattern. A plain missing
    // file such as "\a.jpg" is rejected.
    if (slash == std::u16string_view::npos || path.find_first_of(u"*?", slash) == std::u16string_view::npos) return false;
    const std::u16string folder(path.substr(0, slash));
    // For "\Photos\*.jpg" the folder checked is "\Photos". For "\*.jpg" the folder is empty,
    // meaning the root, and counts as existing.
    return folder.empty() || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Any id other than the three named ones maps to NAV_LAST.
int NavigateCodeOf(UINT id)
{
    switch (id) {
    case ID_NEXT_IMAGE: return NAV_NEXT;
    case ID_PREVIOUS_IMAGE: return NAV_PREVIOUS;
    case ID_FIRST_IMAGE: return NAV_FIRST;
    default: return NAV_LAST;
    }
}

}  // namespace

// The table is built once. Each row covers an inclusive id range, so one handler can serve several
// ids, and it receives the id it was called for.
std::span<const MainFrame::FrameCommand> MainFrame::CommandTable()
{
    static const FrameCommand table[] = {
        {ID_EXIT, ID_EXIT, &MainFrame::CommandExit},
        {ID_HELP, ID_HELP, &MainFrame::CommandHelp},
        {ID_OPEN, ID_OPEN, &MainFrame::CommandOpen},
        {ID_ADD_IMAGES, ID_ADD_IMAGES, &MainFrame::CommandOpen},
        {ID_OPEN_QUIETLY, ID_OPEN_QUIETLY, &MainFrame::CommandOpen},
        {ID_OPEN_URL, ID_OPEN_URL, &MainFrame::CommandOpenAddress},
        {ID_FULL_SCREEN, ID_FULL_SCREEN, &MainFrame::CommandFullScreen},
        {ID_PREVIOUS_IMAGE, ID_NEXT_IMAGE, &MainFrame::CommandNavigate},
        {ID_FIRST_IMAGE, ID_LAST_IMAGE, &MainFrame::CommandNavigate},
        {ID_ZOOM_TO_FIT, ID_ZOOM_LAST, &MainFrame::CommandZoom},
        {ID_ROTATE_PLUS_90, ID_ROTATE_MINUS_90, &MainFrame::CommandRotate},
        {ID_ROTATE_TO_FIT, ID_ROTATE_TO_FIT, &MainFrame::CommandRotate},
        {ID_ALL_TO_PORTRAIT, ID_ALL_TO_AUTO_LANDSCAPE, &MainFrame::CommandAllOrientations},
        {ID_DELETE_IMAGE, ID_DELETE_IMAGE, &MainFrame::CommandStrip},
        {ID_VIEW_IMAGE, ID_VIEW_IMAGE, &MainFrame::CommandStrip},
        {ID_SORT_BY_NAME, ID_MOVE_RIGHT, &MainFrame::CommandStrip},
        {ID_SAVE_ALBUM, ID_SAVE_ALBUM, &MainFrame::CommandSaveAlbum},
        {ID_SHOW_HIDE_THUMBNAILS, ID_SHOW_HIDE_THUMBNAILS, &MainFrame::CommandShowHideThumbnails},
        {ID_SAVE_SCREENSHOT, ID_SAVE_SCREENSHOT, &MainFrame::CommandSaveScreenshot},
        {ID_SAVE_CURRENT_VIEW, ID_SAVE_CURRENT_VIEW, &MainFrame::CommandSaveCurrentView},
        {ID_SYSTEM_INFO, ID_SYSTEM_INFO, &MainFrame::CommandSystemInfo},
        {ID_VGA_MARGI, ID_VGA_HANDHELD_DISPLAY, &MainFrame::CommandVgaOutput},
        {ID_CONTRAST_BRIGHTNESS, ID_CONTRAST_BRIGHTNESS, &MainFrame::CommandContrastBrightness},
        {ID_WINDOW_LEVEL, ID_WINDOW_LEVEL, &MainFrame::CommandAdjustColors},
        {ID_EXPAND_STRIP, ID_EXPAND_STRIP, &MainFrame::CommandExpandStrip},
        {ID_DRAW_NOTES, ID_DRAW_NOTES, &MainFrame::CommandDrawNotes},
        {ID_DRAW_MENU_CLOSE, ID_DRAW_MENU_CLOSE, &MainFrame::CommandCloseDrawNotes},
        {ID_DRAW_LEAVE, ID_DRAW_LEAVE, &MainFrame::CommandCloseDrawNotes},
        {ID_RECORD_SOUND, ID_RECORD_SOUND, &MainFrame::CommandRecordSound},
        {ID_OPTIONS, ID_OPTIONS, &MainFrame::CommandOptions},
        {ID_SLIDE_SHOW, ID_SLIDE_SHOW, &MainFrame::CommandSlideShow},
        {ID_CLEANER, ID_CLEANER, &MainFrame::CommandCleaner},
        {ID_PROPERTIES, ID_PROPERTIES, &MainFrame::CommandProperties},
    };
    return table;
}

const MainFrame::FrameCommand* MainFrame::FindCommand(UINT id)
{
    // This is a linear scan, and the first row whose range contains the id wins.
    for (const FrameCommand& command : CommandTable())
        if (id >= command.first && id <= command.last) return &command;
    return nullptr;
}

BOOL MainFrame::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT id = LOWORD(wParam);
    // A running slide show is given the command first, before any filter can swallow it.
    StopSlideShowFor(id);
    // A command the view consumes goes no further.
    if (view_.PreFilterCommand(id)) return TRUE;
    // While a clip plays, commands that cannot run now (deleting or moving entries, opening)
    // are refused here too, whoever sends them: the frame loop is using the current entry.
    if (IsPlaying() && QueryCommandState(id) == 0) return TRUE;
    // Player commands run directly and never reach the table.
    if (player_.TakesCommand(id)) {
        player_.RunCommand(id);
        return TRUE;
    }
    // Navigation past either end only beeps.
    const int count = list_.Count(), current = list_.currentIndex;
    // An empty list counts as being at the last entry. With count 5 and current 4, Next and Last
    // only beep.
    const bool atLast = count == 0 || current >= count - 1;
    if (((id == ID_NEXT_IMAGE || id == ID_LAST_IMAGE) && atLast) ||
        ((id == ID_PREVIOUS_IMAGE || id == ID_FIRST_IMAGE) && current <= 0)) {
        MessageBeep(MB_ICONASTERISK_SOUND);
        return TRUE;
    }
    // This range is half-open, so the same ids as IsCommandBuilt's inclusive range are covered.
    if (id >= recentFiles_.FirstCommandId() && id < recentFiles_.FirstCommandId() + kRecentFileCount)
        return RunRecentFile(id) ? TRUE : FALSE;
    // Zoom-range commands whose state is 0 or -1 beep instead of running.
    if (id >= ID_ZOOM_FIRST && id <= ID_ZOOM_LAST && QueryCommandState(id) != 1) {
        MessageBeep(MB_ICONASTERISK_SOUND);
        return TRUE;
    }
    const FrameCommand* command = FindCommand(id);
    // An id with no row returns FALSE, leaving the message to default handling.
    if (!command) return FALSE;
    (this->*command->run)(id);
    return TRUE;
}

void MainFrame::CommandExit(UINT)
{
    // Playback stops first; Exit comes again once it has.
    if (IsPlaying()) {
        // The window is not destroyed yet; the timer brings Exit back later.
        player_.Stop();
        SetTimer(window_, TIMER_DELAYED_EXIT, kDelayedExitMs, nullptr);
        return;
    }
    DestroyWindow(window_);
}

void MainFrame::CommandHelp(UINT) { ShowHelp(window_, kHelpDocument, nullptr); }

void MainFrame::CommandSystemInfo(UINT) { ShowSystemInfo(window_); }

void MainFrame::CommandFullScreen(UINT id)
{
    // The toggle happens only when the command is enabled. For example, with no picture nothing
    // changes.
    if (QueryCommandState(id) == 1) SetFullScreen(!fullScreen_);
}

// Navigation is posted rather than run, so OnNavigate runs after this command has returned.
void MainFrame::CommandNavigate(UINT id) { PostMessage(window_, MSG_NAVIGATE, WPARAM(NavigateCodeOf(id)), 0); }

void MainFrame::CommandZoom(UINT id)
{
    const ImageEntry* entry = view_.Entry();
    if (!entry) return;
    switch (id) {
    case ID_ZOOM_TO_FIT: view_.SetZoom(kZoomFit, true); break;
    case ID_ZOOM_IN: view_.SetZoom(entry->zoom * kZoomInStep, true); break;
    case ID_ZOOM_OUT: view_.SetZoom(entry->zoom * kZoomOutStep, true); break;
    // The remaining ids index kZoomSteps from ID_ZOOM_50: 17010 gives 0.5 and 17013 gives 2.0.
    default: view_.SetZoom(kZoomSteps[id - ID_ZOOM_50], true); break;
    }
}

void MainFrame::CommandRotate(UINT id)
{
    // 17016 gives 90, 17017 gives 180 and 17018 gives 270. Rotate to fit posts -1.
    const int32_t angle = id == ID_ROTATE_TO_FIT ? -1 : int32_t(id - ID_ROTATE_PLUS_90 + 1) * 90;
    PostMessage(window_, MSG_ROTATE, WPARAM(angle), 0);
}

// Every entry turns to the same orientation rule; automatic rotation then follows the window.
void MainFrame::CommandAllOrientations(UINT id)
{
    {
        // The loader thread is held off while every entry's orientation changes.
        WorkerThread::Lock lock(loader_.Thread());
        // The mode passed is 0, 1 or 2 for ids 17040 to 17042.
        for (int i = 0; i < list_.Count(); ++i) ApplyLandscapeMode(*list_.At(i), id - ID_ALL_TO_PORTRAIT, settings_.autoZoomToFit != 0);
    }
    // The view is laid out again only after the lock is released.
    view_.Layout();
}

// The strip's place stays; only whether it is shown changes, and is remembered.
void MainFrame::CommandShowHideThumbnails(UINT)
{
    if (!strip_) return;
    settings_.prevHideBar = settings_.prevHideBar ? 0 : 1;
    // In full screen the strip stays hidden even when the setting says to show it.
    ShowWindow(strip_, settings_.prevHideBar || fullScreen_ ? SW_HIDE : SW_SHOW);
    splitter_.Layout();
}

// The chosen entry moves to the top of the list and is opened.
bool MainFrame::RunRecentFile(UINT id)
{
    char16_t path[MAX_PATH];
    // false makes OnCommand report the command as unhandled.
    if (!recentFiles_.Get(id, path)) return false;
    // A path that no longer exists is treated as handled, but nothing opens and its place in the
    // list stays.
    if (!PathExists(path)) return true;
    // Adding the path again moves it to the top of the recent files.
    recentFiles_.Add(path);
    OpenFile(path, false);
    return true;
}

// The image list's and the thumbnail strip's commands in the frame: opening and adding through
// the file browser, saving the list as an album, the strip's own commands on the current entry,
// showing and hiding the strip, its placement from the settings, and the expanded strip.
#include "album/album_file.h"
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "framework/error_box.h"
#include "imaging/image_error.h"
#include "platform/shell/message_box.h"
#include "platform/system/resources.h"
#include "utils/browse_file.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT IDS_ADD_IMAGES_TITLE = 21312;  // "Add image(s) [*? allowed]"
constexpr UINT IDS_ADD = 21342;
constexpr UINT IDS_SAVE_IMAGES_TITLE = 21334;  // "Save images..."
constexpr UINT IDS_SAVE = 21332;
constexpr const char16_t* kNewAlbumName = u"New.mab";
constexpr const char16_t* kAlbumExtension = u"mab";
constexpr int kTextChars = 64;

std::u16string LoadText(HINSTANCE instance, UINT id)
{
    WCHAR text[kTextChars] = {};
    LoadString(instance, id, text, kTextChars);
    return text;
}

void CopyPath(WCHAR* buffer, std::u16string_view path)
{
    const size_t length = std::min<size_t>(path.size(), MAX_PATH - 1);
    std::copy_n(path.begin(), length, buffer);
    buffer[length] = 0;
}

// Where the Open and Add browser starts: the last path chosen in it, at first the last file.
std::u16string& LastBrowsedPath()
{
    static std::u16string path;
    return path;
}

}  // namespace

void MainFrame::CreateStrip()
{
    if (!strip_.CreateStrip(client_, ID_STRIP_PANE)) return;
    // The view must let go of an entry before the strip deletes it.
    strip_.SetDeletingObserver([this](const ImageEntry& entry) {
        if (view_.Entry() == &entry) view_.SetEntry(nullptr, true);
    });
    strip_.SetCommandStateQuery([this](UINT id) { return QueryCommandState(id); });
}

// The Thumbnails options: whether and where the strip shows, and how it scrolls and labels.
void MainFrame::PlaceStrip()
{
    if (!strip_.GetHandle() || settings_.prevHideBar) return;
    strip_.ApplyMode((settings_.prevVertScroller ? STRIP_VERTICAL : 0) | (settings_.prevFileName ? STRIP_FILE_NAMES : 0));
    ShowWindow(strip_, SW_SHOW);
}

void MainFrame::CommandStrip(UINT id) { strip_.StripCommand(id, list_.currentIndex); }

void MainFrame::CommandOpenImages(UINT id)
{
    const bool add = id == ID_ADD_IMAGES;
    std::u16string& last = LastBrowsedPath();
    if (last.empty()) last = settings_.currentFile[0] ? settings_.currentFile : u"\\";
    WCHAR path[MAX_PATH];
    CopyPath(path, last);
    std::u16string extensions;
    if (!add) extensions.append(kAlbumExtension).push_back(u'\0');
    std::u16string readers;
    ListExtensions(codecs_, readers);
    extensions += readers;
    const std::u16string title = LoadText(instance_, IDS_ADD_IMAGES_TITLE), confirm = LoadText(instance_, IDS_ADD);
    const BOOL chosen = BrowseFile(instance_, window_, path, extensions.c_str(), title.c_str(),
                                   add ? confirm.c_str() : nullptr, BROWSE_WILDCARDS);
    last = path[0] ? path : u"\\";
    std::u16string checked;
    bool wildcard = false;
    // A path that names nothing is dropped without a word.
    if (!chosen || !ImageList::CheckOpenPath(path, checked, wildcard)) return;
    recentFiles_.Add(path);
    OpenFile(path, add);
}

void MainFrame::CommandSaveAlbum(UINT)
{
    WCHAR path[MAX_PATH];
    CopyPath(path, list_.albumPath.empty() ? JoinPath(list_.baseFolder, kNewAlbumName) : list_.albumPath);
    const std::u16string extensions = std::u16string(kAlbumExtension) + u'\0';
    const std::u16string title = LoadText(instance_, IDS_SAVE_IMAGES_TITLE), confirm = LoadText(instance_, IDS_SAVE);
    if (!BrowseFile(instance_, window_, path, extensions.c_str(), title.c_str(), confirm.c_str(), BROWSE_SAVE)) return;
    int32_t error = IMGERR_OK;
    {
        WorkerThread::Lock lock(loader_.Thread());
        error = WriteAlbum(list_, path);
    }
    if (error) {
        ErrorBox(window_, instance_, MB_ICONHAND, 0, UINT(ImageErrorStringId(error)));
        return;
    }
    list_.SetWindowTitle(window_);
    SetCurrentFile(path);
    recentFiles_.Add(path);
}

void MainFrame::CommandShowHideThumbnails(UINT)
{
    settings_.prevHideBar = !settings_.prevHideBar;
    if (settings_.prevHideBar) ShowWindow(strip_, SW_HIDE);
    else PlaceStrip();
    splitter_.Layout();
}

// The strip over the whole screen: full-window mode without the view. Any tap on the strip, or
// the frame losing the focus, brings the normal layout back.
void MainFrame::CommandExpandStrip(UINT)
{
    if (ThumbnailStrip::IsExpanded() || !StripShown()) return;
    strip_.SetExpanded(true);
    splitter_.SetLayoutSuspended(true);
    ShowWindow(view_.GetHandle(), SW_HIDE);
    ApplyShellMode(true);
}

void MainFrame::LeaveExpandedStrip()
{
    splitter_.SetLayoutSuspended(true);
    ShowWindow(view_.GetHandle(), SW_SHOW);
    strip_.SetExpanded(false);
    ApplyShellMode(fullScreen_);
    UpdateWindow(strip_);
}

// The image list's and the thumbnail strip's commands in the frame: saving the list as an album,
// the strip's own commands on the current entry, its placement from the settings, and the
// expanded strip.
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

}  // namespace

void MainFrame::CreateStrip()
{
    if (!strip_.CreateStrip(client_, ID_STRIP_PANE)) return;
    // The view must let go of an entry before the strip deletes it.
    strip_.SetDeletingObserver([this](const ImageEntry& entry) {
        if (view_.Entry() == &entry) view_.SetEntry(nullptr, true);
    });
    // The strip's own menu shows the properties of the cell tapped, whichever picture is current.
    strip_.SetCommandStateQuery([this](UINT id) { return id == ID_PROPERTIES ? 1 : QueryCommandState(id); });
    strip_.SetPropertiesHandler([this](int index) { ShowEntryProperties(index); });
}

// The Thumbnails options: how the strip scrolls and labels, and whether it shows.
void MainFrame::PlaceStrip()
{
    if (!strip_.GetHandle()) return;
    strip_.ApplyMode((settings_.prevVertScroller ? STRIP_VERTICAL : 0) | (settings_.prevFileName ? STRIP_FILE_NAMES : 0));
    if (!settings_.prevHideBar) ShowWindow(strip_, SW_SHOW);
}

void MainFrame::CommandStrip(UINT id) { strip_.StripCommand(id, list_.currentIndex); }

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

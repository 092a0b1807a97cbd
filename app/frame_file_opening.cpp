// Opening a file into the image list, and moving through the list: the entry that becomes
// current is shown at once when it is decoded, decoded here when no background loader will,
// or shown with its error; the strip follows the current entry.
#include "adjust/dicom_extension.h"
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "platform/system/resources.h"
#include "utils/browse_file.h"
#include "framework/error_box.h"
#include "imaging/image_error.h"
#include "net/address_dialog.h"
#include "net/link_file.h"
#include "net/recent_addresses.h"
#include "platform/system/wide_text.h"
#include "platform/fs/file_api.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell.h"

#include <string_view>

namespace {

constexpr const char16_t* kTemporaryLinkFile = u"\\My Documents\\temp.url";
constexpr UINT IDS_ADD_IMAGES_TITLE = 21312;  // "Add image(s) [*? allowed]"
constexpr UINT IDS_ADD = 21342;
// Patterns may be typed, and the name box starts at "*.*".
constexpr DWORD kOpenBrowseFlags = BROWSE_WILDCARDS | BROWSE_STAR_NAME;
constexpr int kTitleChars = 64;

}  // namespace

// Open (replacing the list) and Add Image(s): the program's browser, then the path's check and
// the ".dcm" offer; a path that fails the check is dropped without a message.
void MainFrame::CommandOpen(UINT id)
{
    const bool add = id == ID_ADD_IMAGES;
    std::u16string extensions = add ? u"" : std::u16string(u"MAB", 4);
    std::u16string readers;
    ListExtensions(codecs_, readers);
    extensions += readers;
    if (lastBrowsePath_.empty()) lastBrowsePath_ = settings_.currentFile;
    WCHAR path[MAX_PATH] = {};
    lastBrowsePath_.copy(path, MAX_PATH - 1);
    WCHAR title[kTitleChars] = {}, confirm[kTitleChars] = {};
    LoadString(instance_, IDS_ADD_IMAGES_TITLE, title, kTitleChars);
    if (add) LoadString(instance_, IDS_ADD, confirm, kTitleChars);
    const BOOL chosen = BrowseFile(instance_, window_, path, extensions.c_str(), title, add ? confirm : nullptr, kOpenBrowseFlags);
    lastBrowsePath_ = path[0] ? path : u"\\";
    if (!chosen) return;
    std::u16string openable;
    bool pattern = false;
    if (!ImageList::CheckOpenPath(path, openable, pattern) || !OfferDicomExtension(window_, openable)) return;
    recentFiles_.Add(openable.c_str());
    OpenFile(openable.c_str(), add);
}

// Open Url: the address dialog, then the address written as the temporary link file, which
// opens like any file; the entry shows the clip's name from the address.
void MainFrame::CommandOpenAddress(UINT)
{
    std::string address;
    if (!AskForAddress(window_, address)) return;
    if (!WriteLinkFile(kTemporaryLinkFile, address)) {
        ErrorBox(window_, instance_, MB_ICONHAND, 0, UINT(ImageErrorStringId(IMGERR_CREATE)));
        return;
    }
    RememberAddress(Utf8ToWide(address));
    SetPendingLinkTarget(LinkDisplayName(address));
    OpenFile(kTemporaryLinkFile, false);
    SetPendingLinkTarget(u"");
}

bool MainFrame::OpenFile(const char16_t* path, bool add)
{
    slideShow_.Stop();
    player_.Leave();
    if (!add) view_.SetEntry(nullptr, false);
    // The list's array changes: nothing may decode into it meanwhile.
    loader_.Stop();
    if (std::u16string_view(path) != kTemporaryLinkFile) DeleteFileW(kTemporaryLinkFile);
    const std::u16string opened(path);  // `path` may be the settings' own buffer
    const int result = list_.Open(codecs_, opened, add);
    if (result < 0) ErrorBox(window_, instance_, MB_ICONHAND, 0, UINT(ImageErrorStringId(-result)));
    else SetCurrentFile(opened.c_str());
    strip_.Attach(window_);
    PostMessage(window_, MSG_NAVIGATE, NAV_STAY, 0);
    UpdateToolBar();
    return result >= 0;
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
    OpenFile(settings_.currentFile, false);
}

void MainFrame::OnNavigate(int code)
{
    player_.Leave();
    if (IsPlaying()) return;
    loader_.SetPriority(-1);
    bool reachedEnd = false;
    const int previous = list_.currentIndex;
    ImageEntry* entry = list_.Navigate(code, &reachedEnd);
    if (entry && settings_.prevSynchronice) strip_.EnsureVisible(list_.currentIndex);
    const bool oldCellShown = strip_.InvalidateCell(previous);
    if (strip_.InvalidateCell(list_.currentIndex) || oldCellShown) UpdateWindow(strip_);
    list_.SetWindowTitle(window_);
    if (!entry) {
        view_.SetEntry(nullptr, true);
        slideShow_.Stop();
        return;
    }
    ShowEntry(list_.currentIndex);
    slideShow_.Schedule();
    if (reachedEnd) slideShow_.Stop();
}

// Shows entry `index` by its load state; one not decoded yet is decoded first, here unless the
// background loader takes it.
void MainFrame::ShowEntry(int index)
{
    ImageEntry* entry = list_.At(index);
    if (entry->loadState == LOAD_NONE || entry->loadState == LOAD_BUSY) {
        // The background loader takes it next; without one it is decoded here and now.
        strip_.RequestLoad(index);
        if (loader_.IsRunning()) {
            view_.ShowMessage(kMessageLoading, true);
            return;
        }
    }
    if (entry->loadState == LOAD_DONE) {
        view_.SetEntry(entry, false);
        player_.EntryShown();
        view_.Layout();
    } else {
        view_.ShowMessage(entry->loadState == LOAD_FAILED ? entry->loadError : IMGERR_NO_MEMORY, false);
        view_.Layout();
        if (entry->loadState == LOAD_FAILED) player_.EntryFailed(*entry);
    }
}

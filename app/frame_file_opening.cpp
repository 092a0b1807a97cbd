// Opening a file into the image list, and moving through the list: the entry that becomes
// current is shown at once when it is decoded, decoded here when no background loader will,
// or shown with its error.
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "framework/error_box.h"
#include "imaging/image_error.h"
#include "platform/fs/file_api.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell.h"

#include <string_view>

namespace {

constexpr const char16_t* kTemporaryLinkFile = u"\\My Documents\\temp.url";

}  // namespace

bool MainFrame::OpenFile(const char16_t* path, bool add)
{
    player_.Leave();
    if (!add) view_.SetEntry(nullptr, false);
    // The list's array changes: nothing may decode into it meanwhile.
    loader_.Stop();
    if (std::u16string_view(path) != kTemporaryLinkFile) DeleteFileW(kTemporaryLinkFile);
    const std::u16string opened(path);  // `path` may be the settings' own buffer
    const int result = list_.Open(codecs_, opened, add);
    if (result < 0) ErrorBox(window_, instance_, MB_ICONHAND, 0, UINT(ImageErrorStringId(-result)));
    else SetCurrentFile(opened.c_str());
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
    ImageEntry* entry = list_.Navigate(code, &reachedEnd);
    list_.SetWindowTitle(window_);
    if (!entry) {
        view_.SetEntry(nullptr, true);
        return;
    }
    ShowEntry(list_.currentIndex);
}

// Shows entry `index` by its load state; one not decoded yet is decoded first, here unless the
// background loader takes it.
void MainFrame::ShowEntry(int index)
{
    ImageEntry* entry = list_.At(index);
    if (entry->loadState == LOAD_NONE || entry->loadState == LOAD_BUSY) {
        loader_.SetPriority(index);
        AbortAll(codecs_);
        if (loader_.IsRunning()) {
            view_.ShowMessage(kMessageLoading, true);
            return;
        }
        loader_.LoadEntry(index);
    }
    if (entry->loadState == LOAD_DONE) {
        view_.SetEntry(entry, false);
        player_.EntryShown();
        view_.Layout();
    } else {
        view_.ShowMessage(entry->loadState == LOAD_FAILED ? entry->loadError : IMGERR_NO_MEMORY, false);
        view_.Layout();
    }
}

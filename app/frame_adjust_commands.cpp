// The image adjustment commands: contrast and brightness (a display adjustment of the picture
// shown) and the window/level dialog (settings stored with the entry, which is then reloaded).
#include "app/main_frame.h"

#include "adjust/dialogs/adjust_colors_dialog.h"
#include "adjust/dialogs/contrast_brightness_dialog.h"
#include "adjust/dialogs/window_level_slot.h"
#include "album/image_entry.h"
#include "app/private_messages.h"
#include "platform/controls/dialog_manager.h"
#include "platform/shell/message_box.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kCaptionChars = 64;
constexpr const char16_t* kDepthRefusal =
    u"This action is allowed for\n   8 bps images\n   16bps images\n   24bps images\nonly.";

}  // namespace

void MainFrame::CommandContrastBrightness(UINT)
{
    const ImageEntry* entry = view_.Entry();
    if (!view_.HasImage() || !entry) return;
    if (ContrastBrightnessDialog(window_, entry->image->image) == IDOK) InvalidateRect(view_, nullptr, FALSE);
}

// The dialog works on its own reload of the file, and only one load may run at a time: the
// loader waits meanwhile. Confirmed settings go into the entry, which is then loaded again
// with them.
void MainFrame::CommandAdjustColors(UINT)
{
    ImageEntry* entry = view_.Entry();
    if (!view_.HasImage() || !entry) return;
    const DibImage& shown = entry->image->image;
    if (ImageBitsPerPixel(shown) < 8) {
        WCHAR caption[kCaptionChars] = {};
        LoadString(instance_, IDS_ERROR, caption, kCaptionChars);
        MessageBox(window_, kDepthRefusal, caption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const WindowLevelState current = shown.windowLevel ? *shown.windowLevel : WindowLevelState{};
    const bool loaderWasRunning = loader_.IsRunning();
    loader_.Stop();
    WindowLevelChoice chosen;
    const bool confirmed = AdjustColorsDialog(window_, codecs_, list_.FullPath(list_.currentIndex), current, chosen);
    if (confirmed) {
        // The view lets go of the picture before the entry drops it.
        view_.ShowMessage(kMessageLoading, false);
        WorkerThread::Lock lock(loader_.Thread());
        if (StoreWindowLevelChoice(*entry, chosen)) {
            entry->image.reset();
            entry->thumbnail.Reset();
            entry->loadState = LOAD_NONE;
        }
    }
    if (loaderWasRunning) loader_.Start();
    if (confirmed) PostMessage(window_, MSG_NAVIGATE, NAV_STAY, 0);
}

// The frame's side of the slide show: its command, the commands that end it, and what the show
// reads of the frame (the settings, the current entry, the album's sound).
#include "app/main_frame.h"
#include "app/options_sheet.h"
#include "app/private_messages.h"

#include <algorithm>
#include <array>

namespace {

// Commands that take the user somewhere the show cannot go on: it stops before they run.
constexpr std::array<UINT, 13> kCommandsStoppingTheShow = {
    17020,  // Options...
    17026,  // Open...
    17022,  // Add Image(s)...
    31901,  // Open (no menu item)
    17302,  // Open Url...
    17024,  // Save...
    17025,  // Help...
    17301,  // Save Snapshot / Single Frame...
    17315,  // Save Current View...
    31904,  // Properties...
    30059,  // Window/Level...
    30061,  // Draw notes
    57665,  // Exit
};

}  // namespace

HWND FrameSlideHost::MainWindow() const { return frame_.GetHandle(); }

const SettingsBlock& FrameSlideHost::Settings() const { return frame_.Settings(); }

bool FrameSlideHost::CurrentSlide(Slide* slide)
{
    WorkerThread::Lock lock(frame_.Loader().Thread());
    const ImageList& list = frame_.List();
    const ImageEntry* entry = list.Current();
    if (!entry) return false;
    slide->state = entry->loadState;
    slide->delay = entry->slideDelay;
    slide->sound = entry->Sound().empty() ? std::u16string() : JoinPath(list.baseFolder, entry->Sound());
    slide->soundLoops = (entry->entryFlags & ENTRY_SOUND_LOOP) != 0;
    return true;
}

uint32_t FrameSlideHost::AlbumFlags() { return frame_.List().albumFlags; }

std::u16string FrameSlideHost::AlbumSoundPath()
{
    const ImageList& list = frame_.List();
    return list.albumSound.empty() ? std::u16string() : JoinPath(list.baseFolder, list.albumSound);
}

void FrameSlideHost::ShowSlideOptions() { ShowOptions(frame_, true); }

void FrameSlideHost::SetFullScreen(bool on)
{
    if (on != frame_.IsFullScreen()) frame_.SetFullScreen(on);
}

void MainFrame::CommandSlideShow(UINT)
{
    if (slideShow_.IsRunning()) {
        slideShow_.Stop();
        return;
    }
    slideShow_.Start(slideHost_);
    PostMessage(window_, MSG_NAVIGATE, NAV_STAY, 0);
}

void MainFrame::StopSlideShowFor(UINT id)
{
    const bool recentFile = id >= recentFiles_.FirstCommandId() && id < recentFiles_.FirstCommandId() + kRecentFileCount;
    if (recentFile || std::find(kCommandsStoppingTheShow.begin(), kCommandsStoppingTheShow.end(), id) != kCommandsStoppingTheShow.end())
        slideShow_.Stop();
}

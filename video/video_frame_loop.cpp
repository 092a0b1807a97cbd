// The frame loop: asks the clip's frame source for the frame that is due, draws it through
// direct display access, and waits for the next one while serving the message queue, until
// the play state leaves 1 or the clip is no longer the one shown.
#include "video/video_player.h"

#include "album/image_entry.h"
#include "framework/error_box.h"
#include "platform/shell/message_box.h"
#include "imaging/codec_registry.h"
#include "imaging/dib_image.h"
#include "imaging/frame_source.h"
#include "imaging/image_file.h"
#include "platform/display/script_runner.h"
#include "platform/gapi/gapi.h"
#include "platform/system/kernel_object.h"
#include "platform/window/window.h"
#include "video/playback_screen.h"
#include "video/progress_overlay.h"
#include "view/picture_view.h"

#include <optional>

namespace {

constexpr UINT MSG_NAVIGATE_REQUEST = 32964;
constexpr UINT ID_EXIT_COMMAND = 57665;
// A clip whose frames fail this many times in a row, restarting in between, is given up.
constexpr int kFailuresToGiveUp = 2;
// How often a clip waiting for its download looks again.
constexpr DWORD kDownloadPollMs = 50;

}  // namespace

// Messages that leave the clip: they stay queued and run once playback has ended.
bool VideoPlayer::EndsPlayback(const MSG& message)
{
    return message.message == MSG_NAVIGATE_REQUEST || message.message == WM_CLOSE || message.message == WM_QUIT ||
           (message.message == WM_COMMAND && LOWORD(message.wParam) == ID_EXIT_COMMAND);
}

bool VideoPlayer::StillCurrent(const ImageEntry& entry, const FrameSource& source) const
{
    // Attached() first: once the image let the record go, the entry may be gone as well.
    return source.Attached() && view_.Entry() == &entry && entry.image &&
           entry.image->image.frameSource == &source;
}

// Serves the queue, first waiting up to `waitMs` for something to arrive. False when a
// message that leaves the clip is waiting.
bool VideoPlayer::Pump(DWORD waitMs)
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
    MSG message{};
    while (view_.PlayState() == 1 && PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (EndsPlayback(message)) return false;
        PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
        Dispatch(message);
    }
    return true;
}

void VideoPlayer::Dispatch(MSG& message)
{
    // The display is given up while the view does not have the focus.
    if (message.hwnd == view_.GetHandle() && message.message == WM_KILLFOCUS) GXSuspend();
    if (message.hwnd == view_.GetHandle() && message.message == WM_SETFOCUS) GXResume();
    TranslateMessage(&message);
    DispatchMessage(&message);
}

void VideoPlayer::PlayFrames(ImageEntry& entry, FrameSource& source, const std::u16string& path)
{
    if (source.OpenClip(view_.GetHandle(), path.c_str()) != 0) return;
    SetState(1);
    SetSliderRange(source);
    GXOpenDisplay(view_.GetHandle(), 0);
    // The monitors drop the still they were showing; the clip's frames replace it there or not
    // at all.
    view_.External().BlankAll();
    PlaybackScreen screen(view_, entry);
    // A clip read from a web server shows its download's progress while it plays.
    std::optional<ProgressOverlay> progress;
    if (source.Streaming()) progress.emplace();
    uint32_t restart = SHOWF_RESTART;
    int failures = 0;
    UINT failed = 0;
    // A script's `idle` waits while the clip still depends on its web server.
    std::optional<ScriptBusyMark> downloadWait;
    while (view_.PlayState() == 1 && StillCurrent(entry, source)) {
        if (pendingSeek_ >= 0) {
            source.SeekClip(pendingSeek_);
            pendingSeek_ = -1;
        }
        // While the frame due next is still on its way, the one on screen is drawn again. The
        // first frame is always shown: the still was made from it, so its bytes are here.
        const bool waiting = restart == 0 && !source.NextFrameArrived();
        if (source.DownloadComplete()) downloadWait.reset();
        else if (!downloadWait) downloadWait.emplace();
        FrameRequest request = screen.Request(frameIndex_, waiting ? SHOWF_WAITING : restart);
        if (progress && progress->Show(source.DownloadPercent())) {
            request.overlay = progress->Pixels();
            request.flags |= SHOWF_OVERLAY;
        }
        const int32_t shown = source.ShowFrame(request);
        if (waiting) {
            if (!Pump(kDownloadPollMs)) break;
            continue;
        }
        // A frame that cannot be read or decoded starts the clip again; one that never can ends
        // it, as does a web server that failed: starting again would only wait on it anew.
        restart = shown < 0 ? SHOWF_RESTART : 0;
        failures = shown < 0 ? failures + 1 : 0;
        if (failures >= kFailuresToGiveUp || (shown < 0 && source.FailureMessage())) {
            failed = source.FailureMessage();
            break;
        }
        if (shown >= 0) {
            frameIndex_ = shown;
            slider_.SetPosition(shown);
        }
        if (!Pump(DWORD(source.MillisecondsUntilDue()))) break;
    }
    downloadWait.reset();
    FinishPlayback(entry, source);
    if (failed) ErrorBox(view_.GetHandle(), instance_, MB_ICONHAND, 0, failed);
}

// The frame on screen stays in the image as its still (paused, when a pause ended the
// playback); the display and the clip are let go.
void VideoPlayer::FinishPlayback(ImageEntry& entry, FrameSource& source)
{
    const bool pause = view_.PlayState() == -2;
    if (StillCurrent(entry, source)) {
        std::unique_ptr<ImageFile> file = OpenImageFile(entry.image->path);
        if (file) LoadMediaFrame(*entry.image, *file, pause ? STILL_FROM_BUFFER_PAUSED : STILL_FROM_BUFFER);
    } else {
        source.DropPause();
    }
    GXCloseDisplay();
    source.CloseClip();
}

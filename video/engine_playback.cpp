// The engine loop: a clip the MPEG engine plays. The engine keeps the clock and hands each
// frame back through a callback, which draws it into the view; the loop watches the engine's
// window for the clip's frame count and the frame shown, serves every other message, and
// otherwise lets the engine run and waits for its next message (the engine's window timer
// wakes it when a frame falls due).
#include "video/video_player.h"

#include "album/image_entry.h"
#include "imaging/frame_source.h"
#include "platform/gapi/gapi.h"
#include "platform/window/window.h"
#include "video/frame_output.h"
#include "video/mpeg_frame_source.h"
#include "video/playback_screen.h"
#include "view/picture_view.h"

namespace {

// The longest the loop waits for a message before letting the engine run again.
constexpr DWORD kEngineWaitMs = 100;
// Frames left undrawn after the user turns to something other than the picture, so that what
// opens (a menu, a dialog) is drawn before the clip covers the view again.
constexpr int kUndrawnAfterActivity = 6;

// Pen and key input, and commands: the user at work somewhere.
bool IsUserActivity(const MSG& message)
{
    return (message.message >= WM_KEYDOWN && message.message <= WM_SYSKEYUP) ||
           (message.message >= WM_MOUSEMOVE && message.message <= WM_LBUTTONDBLCLK) || message.message == WM_COMMAND;
}

// Where the engine's frames go during one playback.
class EngineFrameDelivery {
public:
    EngineFrameDelivery(PlaybackScreen& screen, MpegFrameSource& source) : screen_(screen), source_(source)
    {
        t_current = this;
    }
    ~EngineFrameDelivery() { t_current = nullptr; }
    EngineFrameDelivery(const EngineFrameDelivery&) = delete;
    EngineFrameDelivery& operator=(const EngineFrameDelivery&) = delete;

    void UserActivity() { active_ = true; }

    // The engine's frame callback.
    static void Deliver(const uint16_t* frame, int32_t index, int32_t)
    {
        if (t_current && frame) t_current->Take(frame, index);
    }

private:
    void Take(const uint16_t* frame, int32_t index)
    {
        source_.Keep(frame);
        if (active_) {
            if (++undrawn_ < kUndrawnAfterActivity) return;
            // Enough frames went undrawn: the engine is told, and the next one is drawn again.
            source_.Engine().ResumeDrawing();
            active_ = false;
            undrawn_ = 0;
            return;
        }
        DrawFrameToDisplay(FramePixels{frame, source_.width, source_.height}, screen_.Request(index, 0));
    }

    static thread_local EngineFrameDelivery* t_current;
    PlaybackScreen& screen_;
    MpegFrameSource& source_;
    bool active_ = false;
    int undrawn_ = 0;
};

thread_local EngineFrameDelivery* EngineFrameDelivery::t_current = nullptr;

}  // namespace

void VideoPlayer::PlayEngineClip(ImageEntry& entry, MpegFrameSource& source, const std::u16string& path)
{
    if (source.OpenClip(view_.GetHandle(), path.c_str()) != 0) return;
    SetState(1);
    MpegEngine& engine = source.Engine();
    GXOpenDisplay(view_.GetHandle(), 0);
    view_.External().BlankAll();
    PlaybackScreen screen(view_, entry);
    EngineFrameDelivery delivery(screen, source);
    engine.Pause(false);
    while (view_.PlayState() == 1 && StillCurrent(entry, source)) {
        MSG message{};
        if (PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (message.hwnd != engine.Window()) {
                if (EndsPlayback(message)) break;
                // Input to the picture or its slider opens nothing over the view.
                if (IsUserActivity(message) && message.hwnd != view_.GetHandle() && message.hwnd != slider_.Handle())
                    delivery.UserActivity();
            }
            PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
            if (message.hwnd == engine.Window() && message.message == MPEG_FRAME_COUNT_MESSAGE) {
                if (message.lParam > 0) slider_.SetRange(int32_t(message.lParam), kMostEngineSliderPositions);
            } else if (message.hwnd == engine.Window() && message.message == MPEG_FRAME_SHOWN_MESSAGE) {
                frameIndex_ = int32_t(message.lParam);
                slider_.SetPosition(frameIndex_);
            } else {
                Dispatch(message);
            }
            continue;
        }
        if (pendingSeek_ >= 0) {
            engine.Seek(pendingSeek_ / slider_.Step(), slider_.Step());
            pendingSeek_ = -1;
        }
        if (engine.Run(&EngineFrameDelivery::Deliver) < 0) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kEngineWaitMs, QS_ALLINPUT);
    }
    FinishPlayback(entry, source);
}

void VideoPlayer::ToggleEnginePause()
{
    if (auto* source = dynamic_cast<MpegFrameSource*>(CurrentSource()); source && source->Engine().IsLoaded())
        source->Engine().Pause(!source->Engine().IsPaused());
}

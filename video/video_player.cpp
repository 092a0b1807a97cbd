/*
 * Runs the video commands for the picture view: starting, pausing and stopping playback, stepping
 * through frames, driving the position slider, and opening hosted clips. The play state lives in
 * the view. Any non-zero value counts as playing. Start sets 1 for sounds and hosted clips, Stop
 * writes -1 and Pause writes -2 as requests to the frame loop, and Start puts it back to 0 once
 * the loop returns. Frame decoding shares the codec library with the thumbnail loader, so every
 * decode path stops the loader first and restarts it only if it had been running. frameIndex_ and
 * the slider move together after each successful still.
 */
#include "video/video_player.h"

#include "album/frame_messages.h"
#include "album/image_entry.h"
#include "album/image_list.h"
#include "album/thumbnail_loader.h"
#include "imaging/codec_registry.h"
#include "imaging/frame_source.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "platform/fs/file_api.h"
#include "platform/system/wide_text.h"
#include "platform/window/window.h"
#include "video/media_player_host.h"
#include "video/mpeg_frame_source.h"
#include "video/save_single_frame.h"
#include "video/windows_media_clip.h"
#include "view/picture_view.h"

#include <algorithm>

namespace {

// Posted rather than sent, so the frame refreshes its toolbar from its own queue after the current
// command has returned.
constexpr UINT MSG_UPDATE_TOOLBAR_REQUEST = 32966;

}  // namespace

VideoPlayer::VideoPlayer(PictureView& view, ThumbnailLoader& loader, CodecRegistry& codecs)
    : view_(view), loader_(loader), codecs_(codecs)
{
}

bool VideoPlayer::Create(HINSTANCE instance, HWND frame, PositionSlider::Room sliderRoom)
{
    instance_ = instance;
    frame_ = frame;
    return slider_.Create(instance, frame, ID_POSITION_SLIDER, std::move(sliderRoom));
}

LoadedImage* VideoPlayer::CurrentImage() const
{
    ImageEntry* entry = view_.Entry();
    // The entry is read only when the view reports a picture; otherwise the result is null, and so
    // is every source query built on it.
    return view_.HasImage() ? entry->image.get() : nullptr;
}

FrameSource* VideoPlayer::CurrentSource() const
{
    LoadedImage* loaded = CurrentImage();
    return loaded ? loaded->image.frameSource : nullptr;
}

bool VideoPlayer::Playable() const
{
    const FrameSource* source = CurrentSource();
    // A picture with a frameCount of 0 or 1 is a still image, not a clip.
    return source && source->frameCount > 1;
}

// The stop (-1) and pause (-2) requests also count as playing until Start resets the state to 0.
bool VideoPlayer::IsPlaying() const { return view_.PlayState() != 0; }

bool VideoPlayer::IsDirectDisplayClip() const
{
    const FrameSource* source = CurrentSource();
    return source && source->DrawsDirectly();
}

void VideoPlayer::SetState(int state)
{
    view_.SetPlayState(state);
    RefreshToolBar();
}

void VideoPlayer::RefreshToolBar() const
{
    if (frame_) PostMessage(frame_, MSG_UPDATE_TOOLBAR_REQUEST, 0, 0);
}

bool VideoPlayer::TakesCommand(UINT id) const
{
    // The range relies on the ids 30090 to 30095 being consecutive, which covers start, stop and
    // the four step commands.
    return id == ID_PLAY_VIDEO_COMMAND || (id >= ID_START_VIDEO_COMMAND && id <= ID_LAST_FRAME_COMMAND) ||
           id == ID_SAVE_SINGLE_FRAME || id == ID_SHOW_HIDE_SLIDER || id == ID_OPEN_HOSTED_CLIP;
}

void VideoPlayer::RunCommand(UINT id)
{
    switch (id) {
    // Play is a toggle: it re-enters RunCommand with the start or the stop id.
    case ID_PLAY_VIDEO_COMMAND: RunCommand(IsPlaying() ? ID_STOP_VIDEO_COMMAND : ID_START_VIDEO_COMMAND); break;
    case ID_START_VIDEO_COMMAND:
        // While a direct-display clip is playing (state 1), start pauses it instead of running a
        // second loop.
        if (view_.PlayState() == 1 && IsDirectDisplayClip()) Pause();
        else Start();
        break;
    case ID_STOP_VIDEO_COMMAND: Stop(); break;
    case ID_SHOW_HIDE_SLIDER: ToggleSlider(); break;
    case ID_OPEN_HOSTED_CLIP: OpenHostedClip(); break;
    case ID_NEXT_FRAME_COMMAND:
        // An engine clip pauses and goes on in place while it plays.
        if (view_.PlayState() == 1 && CurrentSource()->Kind() == PlaybackKind::Engine) ToggleEnginePause();
        else Step(id);
        break;
    case ID_SAVE_SINGLE_FRAME: {
        const LoadedImage* loaded = CurrentImage();
        // With no picture loaded, SaveSingleFrame gets a null image and an empty path.
        SaveSingleFrame(instance_, frame_, loaded ? &loaded->image : nullptr, loaded ? loaded->path : u"", view_.Notes());
        break;
    }
    default: Step(id); break;
    }
}

int VideoPlayer::QueryCommandState(UINT id) const
{
    const FrameSource* source = CurrentSource();
    const bool playable = Playable();
    const int32_t frames = source ? source->ClipFrames() : 0;
    // Stepping needs a stopped, playable clip. For example, with 10 frames and frameIndex_ 9, next
    // and last are disabled while first and previous stay enabled.
    const bool stepping = playable && frames > 0 && !IsPlaying();
    switch (id) {
    case ID_PLAY_VIDEO_COMMAND:
    case ID_START_VIDEO_COMMAND:
    case ID_STOP_VIDEO_COMMAND: return playable;
    case ID_FIRST_FRAME_COMMAND:
    case ID_PREVIOUS_FRAME_COMMAND: return stepping && frameIndex_ > 0;
    case ID_NEXT_FRAME_COMMAND:
        // A playing engine clip keeps next enabled whatever the index, because next toggles its
        // pause.
        if (playable && view_.PlayState() == 1 && source->Kind() == PlaybackKind::Engine) return 1;
        return stepping && frameIndex_ < frames - 1;
    case ID_LAST_FRAME_COMMAND: return stepping && frameIndex_ < frames - 1;
    case ID_SHOW_HIDE_SLIDER: return playable && frames > 0;
    // Ids not handled here return -1, leaving the decision to the caller.
    default: return -1;
    }
}

void VideoPlayer::Start()
{
    ImageEntry* entry = view_.Entry();
    FrameSource* source = CurrentSource();
    // Starting a clip that is already playing, or starting a single-frame picture, does nothing.
    if (IsPlaying() || !entry || !source || source->frameCount <= 1) return;
    const std::u16string path = entry->image->path;
    // The clip must still be there (it may have been deleted since it was loaded).
    if (!OpenImageFile(path.c_str())) {
        RefreshToolBar();
        return;
    }
    if (source->Kind() == PlaybackKind::Sound) {
        // OpenClip returns 0 on success. A sound then stays in state 1 until Stop closes it, with
        // no frame loop.
        if (source->OpenClip(nullptr, path.c_str()) == 0) SetState(1);
        return;
    }
    if (source->Kind() == PlaybackKind::Hosted) {
        if (PlayInMediaPlayer()) SetState(1);
        else ShowHostedClipError(frame_);
        return;
    }
    // The media-player control gives its memory back while another clip plays.
    CloseMediaPlayer();
    // One decode at a time in the codec library: the loader waits until playback ends.
    const bool loaderRan = loader_.IsRunning();
    // Stop is called before the reference is taken, so no decode on the loader thread overlaps the
    // loop.
    loader_.Stop();
    // The reference keeps the source alive through the loop even if a pumped message frees the
    // image; it is released only after the loop returns.
    source->AddReference();
    if (auto* engineClip = dynamic_cast<MpegFrameSource*>(source)) PlayEngineClip(*entry, *engineClip, path);
    else PlayFrames(*entry, *source, path);
    source->Release();
    // The loop has returned, whether it finished the clip or saw Stop's or Pause's request, so the
    // state goes back to 0 and the view repaints the final frame.
    SetState(0);
    InvalidateRect(view_.GetHandle(), nullptr, FALSE);
    UpdateWindow(view_.GetHandle());
    if (loaderRan) loader_.Start();
}

void VideoPlayer::Pause()
{
    // Writes the pause request for the loop to read, and aborts any decode in progress so the loop
    // notices without waiting for a frame.
    view_.SetPlayState(-2);
    AbortAll(codecs_);
}

void VideoPlayer::Stop()
{
    // For sounds and hosted clips the state drops to 0 at once. Frame clips only get the -1
    // request here; Start clears it after the loop ends.
    if (!IsPlaying()) return;
    FrameSource* source = CurrentSource();
    if (source && source->Kind() == PlaybackKind::Sound) {
        source->CloseClip();
        SetState(0);
        return;
    }
    if (source && source->Kind() == PlaybackKind::Hosted) {
        StopMediaPlayer();
        SetState(0);
        return;
    }
    view_.SetPlayState(-1);
    AbortAll(codecs_);
}

void VideoPlayer::Leave()
{
    Stop();
    // If the loop is still running (state -1 after Stop), the pause and the clip are left for the
    // loop to finish.
    if (FrameSource* source = CurrentSource(); source && !IsPlaying()) {
        source->DropPause();
        source->CloseClip();
    }
    HideMediaPlayer();
    // A value of -1 means no seek is pending.
    pendingSeek_ = -1;
    frameIndex_ = 0;
    slider_.Follow(false);
}

void VideoPlayer::EntryShown()
{
    warnedEntry_ = 0;
    // The hosted-failure record lasts only while the same entry stays shown; showing any other
    // entry clears it.
    if (const ImageEntry* entry = view_.Entry(); !entry || entry->Serial() != hostedFailure_.entry)
        hostedFailure_ = HostedFailure{};
    frameIndex_ = 0;
    pendingSeek_ = -1;
    const FrameSource* source = CurrentSource();
    const bool movable = SliderFits();
    if (movable) {
        SetSliderRange(*source);
        slider_.SetPosition(0);
    }
    slider_.Follow(movable);
    // Posted so that the clip opens after the view has finished showing the entry.
    if (Playable() && source->Kind() == PlaybackKind::Hosted && frame_)
        PostMessage(frame_, WM_COMMAND, ID_OPEN_HOSTED_CLIP, 0);
}

void VideoPlayer::EntryFailed(const ImageEntry& entry)
{
    // Once per visit: the entry can be shown again while the warning is up.
    if (entry.Serial() == warnedEntry_ || MediaPlayerAvailable() || !NamesWindowsMedia(entry.Path())) return;
    warnedEntry_ = entry.Serial();
    WarnMediaPlayerMissing(frame_);
}

void VideoPlayer::OpenHostedClip()
{
    ImageEntry* entry = view_.Entry();
    const LoadedImage* loaded = CurrentImage();
    const FrameSource* source = CurrentSource();
    if (!loaded || !source || source->Kind() != PlaybackKind::Hosted) return;
    // A clip at a web address is fetched by the control itself.
    const std::u16string& address = static_cast<const WindowsMediaSource*>(source)->Address();
    // An empty address means a local file, so the control is given the image's host path converted
    // to wide text.
    const std::u16string clip = address.empty() ? Utf8ToWide(ImageHostPath(loaded->path)) : address;
    if (OpenInMediaPlayer(clip)) {
        hostedFailure_ = HostedFailure{};
        return;
    }
    // The entry can be shown, and its clip opened, more than once a visit: the entry is
    // reloaded once (with other pictures in the list; the file may have changed since) and
    // the failure told once.
    if (hostedFailure_.entry != entry->Serial()) hostedFailure_ = HostedFailure{entry->Serial()};
    // With a fresh entry, the first failure reloads it, provided the list holds more than one
    // picture. The failure that follows the reload shows the error, and any later failure does
    // nothing.
    if (!hostedFailure_.reloaded && loader_.List().Count() > 1) {
        hostedFailure_.reloaded = true;
        Reload(*entry);
        return;
    }
    if (hostedFailure_.told) return;
    hostedFailure_.told = true;
    ShowHostedClipError(frame_);
}

void VideoPlayer::Reload(ImageEntry& entry)
{
    view_.ShowMessage(kMessageLoading, false);  // the view lets go of the picture first
    const bool loaderRan = loader_.IsRunning();
    loader_.Stop();
    {
        // The loader's lock is held so its thread never sees the entry halfway through being
        // reset.
        WorkerThread::Lock lock(loader_.Thread());
        entry.image.reset();
        entry.loadState = LOAD_NONE;
    }
    if (loaderRan) loader_.Start();
    // NAV_STAY has the frame show the same entry again, which loads it from scratch.
    PostMessage(frame_, MSG_NAVIGATE, NAV_STAY, 0);
}

void VideoPlayer::ToggleSlider()
{
    slider_.Toggle();
    slider_.Follow(SliderFits());
}

bool VideoPlayer::SliderFits() const
{
    const FrameSource* source = CurrentSource();
    return Playable() && source->ClipFrames() > 0 &&
           (source->Kind() == PlaybackKind::Frames || source->Kind() == PlaybackKind::Engine);
}

void VideoPlayer::SetSliderRange(const FrameSource& source)
{
    // Frame clips pass 0 as the second argument to SetRange. Engine clips pass
    // kMostEngineSliderPositions, which caps the slider's positions.
    slider_.SetRange(source.ClipFrames(), source.Kind() == PlaybackKind::Engine ? kMostEngineSliderPositions : 0);
}

void VideoPlayer::Step(UINT id)
{
    const FrameSource* source = CurrentSource();
    if (IsPlaying() || !Playable() || source->ClipFrames() <= 0) return;
    const int32_t last = source->ClipFrames() - 1;
    int32_t index = frameIndex_;
    switch (id) {
    case ID_FIRST_FRAME_COMMAND: index = 0; break;
    case ID_PREVIOUS_FRAME_COMMAND: index = frameIndex_ - 1; break;
    case ID_NEXT_FRAME_COMMAND: index = frameIndex_ + 1; break;
    // The last-frame id falls here. The clamp below keeps steps inside the clip; for example,
    // previous at frame 0 asks for -1 and shows frame 0.
    default: index = last; break;
    }
    ShowStill(std::clamp(index, 0, last));
}

// Decodes frame `index` into the image and shows it; the clip stays paused there.
void VideoPlayer::ShowStill(int32_t index)
{
    LoadedImage* loaded = CurrentImage();
    if (!loaded) return;
    std::unique_ptr<ImageFile> file = OpenImageFile(loaded->path);
    if (!file) return;
    const bool loaderRan = loader_.IsRunning();
    loader_.Stop();
    // The index and the slider move only when the decode succeeds; after a failure the old index
    // stays, and the view is still repainted.
    if (LoadMediaFrame(*loaded, *file, index) == IMGERR_OK) {
        frameIndex_ = index;
        slider_.SetPosition(index);
    }
    if (loaderRan) loader_.Start();
    InvalidateRect(view_.GetHandle(), nullptr, FALSE);
    UpdateWindow(view_.GetHandle());
    RefreshToolBar();
}

void VideoPlayer::OnSlider(WORD code, HWND from)
{
    int32_t frame = 0;
    if (from != slider_.Handle() || !slider_.UserMoved(code, frame)) return;
    // During playback the slider's frame is stored as a pending seek for the loop to take up.
    // While a stop or pause request is pending, the move is ignored. When stopped, a different
    // frame is shown at once.
    if (view_.PlayState() == 1) pendingSeek_ = frame;
    else if (!IsPlaying() && frame != frameIndex_) ShowStill(frame);
}

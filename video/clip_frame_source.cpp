#include "video/clip_frame_source.h"

#include "imaging/dib_image.h"
#include "imaging/image_error.h"
#include "platform/system/wide_text.h"
#include "resources/resource_ids.h"
#include "video/progress_overlay.h"
#include "video/frame_output.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace {

// Catching up decodes frames without drawing them; after this long the latest one is drawn
// anyway, so a clip too large to decode in time still moves and the window still answers.
constexpr int64_t kCatchUpBudgetUs = 100000;
// The player waits at most this long between calls, so the sound queue stays fed.
constexpr int32_t kLongestWaitMs = 50;

int64_t SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ClipFrameSource::ClipFrameSource(int32_t clipFrames, int32_t frameWidth, int32_t frameHeight, Clock clock)
    : clipFrames_(clipFrames), clock_(clock ? std::move(clock) : Clock(SteadyMicroseconds))
{
    frameCount = 2;
    width = frameWidth;
    height = frameHeight;
}

ClipFrameSource::~ClipFrameSource()
{
    paused_ = false;
    CloseClip();
}

void ClipFrameSource::StreamFrom(std::shared_ptr<RemoteFile> remote, ClipContainer container,
                                 std::shared_ptr<ClipPreload> preload)
{
    remote_ = std::move(remote);
    container_ = container;
    preload_ = std::move(preload);
}

bool ClipFrameSource::OpenReader(const std::string& path)
{
    CloseReader();
    const int opened = remote_ ? reader_.OpenRemote(remote_, container_) : reader_.Open(path);
    if (opened != CLIP_OK) return false;
    const ClipDescription& clip = reader_.Description();
    // The clip must still be the one the image was made from.
    if (int32_t(clip.FrameCount()) != clipFrames_ || clip.width != width || clip.height != height) {
        reader_.Close();
        return false;
    }
    try {
        frame_.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        reader_.Close();
        return false;
    }
    path_ = path;
    timeline_ = std::make_unique<ClipTimeline>(reader_.Description());
    readerOpen_ = true;
    bufferFrame_ = stillFrame_ = -1;
    return true;
}

void ClipFrameSource::CloseReader()
{
    sound_.Close();
    track_.reset();
    timeline_.reset();
    reader_.Close();
    readerOpen_ = false;
    frame_ = {};
    still_ = {};
    bufferFrame_ = stillFrame_ = -1;
}

int32_t ClipFrameSource::OpenClip(HWND, const WCHAR* path)
{
    if (paused_ && readerOpen_) {
        // Resuming: another clip may have taken the decoder meanwhile; then start it again.
        paused_ = false;
        if (!reader_.DecoderIntact() && !OpenReader(path_)) return -1;
    } else {
        paused_ = false;
        next_ = 0;
        if (!path || !OpenReader(WideToUtf8(path))) return -1;
    }
    if (!sound_.IsOpen()) {
        if (!track_) track_ = OpenSoundTrack(reader_, path_);
        if (track_ && !sound_.Open(*track_, *timeline_)) track_.reset();  // the device is busy: silent
    }
    Restart(next_);
    return 0;
}

void ClipFrameSource::CloseClip()
{
    if (paused_) {
        sound_.StartAt(next_, pass_);  // nothing is heard while paused
        return;
    }
    CloseReader();
    shown_ = -1;
}

void ClipFrameSource::Restart(uint32_t frame)
{
    next_ = std::min<uint32_t>(frame, uint32_t(std::max(clipFrames_ - 1, 0)));
    shown_ = -1;  // the first frame after a restart is shown at once
    clockPass_ = pass_;
    passStartUs_ = Now() - (timeline_ ? timeline_->FrameTimeUs(next_) : 0);
    sound_.StartAt(next_, pass_);
}

void ClipFrameSource::SeekClip(int32_t frame)
{
    if (readerOpen_) Restart(uint32_t(std::clamp(frame, 0, std::max(clipFrames_ - 1, 0))));
}

void ClipFrameSource::SyncClockToSound()
{
    ClipSound::Heard heard;
    if (!sound_.Audible(heard)) return;
    clockPass_ = heard.pass;
    passStartUs_ = Now() - heard.timeUs;
}

uint32_t ClipFrameSource::DueFrame(uint32_t& pass) const
{
    const int64_t length = std::max<int64_t>(timeline_->EndUs() - timeline_->FrameTimeUs(0), 1000);
    int64_t media = Now() - passStartUs_;
    pass = clockPass_;
    if (media >= timeline_->EndUs()) {
        const int64_t passes = (media - timeline_->FrameTimeUs(0)) / length;
        pass += uint32_t(passes);
        media -= passes * length;
    }
    return timeline_->FrameAt(media);
}

int32_t ClipFrameSource::MillisecondsUntilDue() const
{
    if (!readerOpen_ || shown_ < 0) return 0;
    const int64_t length = std::max<int64_t>(timeline_->EndUs() - timeline_->FrameTimeUs(0), 1000);
    const int64_t due = passStartUs_ + (int64_t(pass_) - clockPass_) * length + timeline_->FrameTimeUs(next_);
    return int32_t(std::clamp<int64_t>((due - Now() + 999) / 1000, 0, kLongestWaitMs));
}

bool ClipFrameSource::DecodeTo(uint32_t target, uint8_t* buffer, int32_t& held, bool bgr24, int64_t deadlineUs)
{
    if (held == int32_t(target)) return true;
    // The last key frame at or before the target; onwards from the frame held when that is
    // not further back.
    const bool onwards = held >= 0 && held < int32_t(target);
    uint32_t start = target;
    while (start > 0 && !reader_.IsKeyFrame(start) && !(onwards && int32_t(start) == held + 1)) --start;
    // Both buffers share the decoder's history: decoding into one makes the other stale.
    (bgr24 ? bufferFrame_ : stillFrame_) = -1;
    for (uint32_t f = start; f <= target; ++f) {
        if (!reader_.DecodeFrame(f, buffer, bgr24)) {
            held = -1;
            return false;
        }
        held = int32_t(f);
        if (f < target && Now() > deadlineUs) break;
    }
    return true;
}

int32_t ClipFrameSource::DownloadPercent() const
{
    return preload_ ? preload_->ProgressPercent() : kNoDownloadProgress;
}

bool ClipFrameSource::NextFrameArrived() const
{
    // Once the download has stopped, whatever is missing is fetched when it is read.
    return !preload_ || !preload_->Running() || int64_t(next_) < preload_->DownloadedFrames();
}

bool ClipFrameSource::DownloadComplete() const
{
    return !preload_ || preload_->ProgressPercent() == ClipPreload::kProgressFinished;
}

UINT ClipFrameSource::FailureMessage() const
{
    if (!remote_) return 0;
    switch (remote_->LastFailure()) {
    case RemoteFile::Failure::None: return 0;
    case RemoteFile::Failure::Changed: return IDS_STREAM_CHANGED;
    default: return IDS_STREAM_FAILED;
    }
}

int32_t ClipFrameSource::Wait(const FrameRequest& request)
{
    if (!waiting_) {
        waiting_ = true;
        sound_.StartAt(next_, pass_);  // what is queued stops; nothing more is queued meanwhile
    }
    Draw(request);
    return shown_;
}

int32_t ClipFrameSource::ShowFrame(const FrameRequest& request)
{
    if (!readerOpen_) return -1;
    if (request.flags & SHOWF_WAITING) return Wait(request);
    if ((request.flags & SHOWF_RESTART) || request.index < 0) {
        waiting_ = false;
        Restart(0);
    } else if (waiting_) {
        // The frame has arrived: the clock and the sound go on from it.
        waiting_ = false;
        Restart(next_);
    }
    if (!sound_.Refill()) sound_.Close();  // the sound cannot be read on: the picture goes on
    SyncClockToSound();
    uint32_t pass = 0;
    const uint32_t due = DueFrame(pass);
    const bool late = pass > pass_ || (pass == pass_ && due >= next_);
    if (shown_ >= 0 && !late) return shown_;
    uint32_t target = next_;
    if (shown_ >= 0 && pass > pass_) {
        // A whole pass behind (a long stall): go straight to where the clock is.
        pass_ = pass;
        target = due;
    } else if (shown_ >= 0) {
        target = due;
    }
    if (reader_.DecoderIntact() == false && !OpenReader(path_)) return -1;
    if (!DecodeTo(target, reinterpret_cast<uint8_t*>(frame_.data()), bufferFrame_, false,
                  Now() + kCatchUpBudgetUs))
        return -1;
    Draw(request);
    shown_ = bufferFrame_;
    next_ = uint32_t(shown_) + 1;
    if (next_ >= uint32_t(clipFrames_)) {
        next_ = 0;  // the clip loops
        ++pass_;
    }
    return shown_;
}

void ClipFrameSource::Draw(const FrameRequest& request)
{
    if (bufferFrame_ < 0) return;
    // The overlay lies over the frame's top-left corner for this draw only.
    const bool overlay = request.overlay && OverlayFits(width, height);
    if (overlay) SwapOverlay(frame_.data(), width, overlayHidden_, request.overlay);
    DrawFrameToDisplay(FramePixels{frame_.data(), width, height}, request);
    if (overlay) RestoreOverlay(frame_.data(), width, overlayHidden_);
}

int32_t ClipFrameSource::RenderStill(ImageFile&, DibImage& image, int32_t index)
{
    if (ImageWidth(image) != width || ImageHeight(image) != height || ImageBitsPerPixel(image) != 24)
        return IMGERR_CORRUPT;
    const size_t rowBytes = size_t(width) * 3;
    if (index >= 0) {
        // A stepped frame: decoded in 24 bits from the clip, which stays open, paused there.
        if (!readerOpen_ && !OpenReader(WideToUtf8(image.path))) return IMGERR_OPEN;
        if (!reader_.DecoderIntact() && !OpenReader(path_)) return IMGERR_OPEN;
        const uint32_t target = uint32_t(std::min(index, clipFrames_ - 1));
        try {
            still_.resize(rowBytes * size_t(height));
        } catch (const std::bad_alloc&) {
            return IMGERR_NO_MEMORY;
        }
        if (!DecodeTo(target, still_.data(), stillFrame_, true, INT64_MAX)) return IMGERR_CORRUPT;
        for (int row = 0; row < height; ++row)
            std::memcpy(ImageRow(image, row), still_.data() + size_t(row) * rowBytes, rowBytes);
        shown_ = int32_t(target);
        next_ = target + 1 < uint32_t(clipFrames_) ? target + 1 : 0;
        paused_ = true;
        return IMGERR_OK;
    }
    if (bufferFrame_ < 0 || frame_.empty()) return IMGERR_NO_FRAME;
    // The frame on screen becomes the still.
    FrameToImage(FramePixels{frame_.data(), width, height}, image);
    if (index == STILL_FROM_BUFFER_PAUSED) paused_ = true;
    return IMGERR_OK;
}

int64_t ClipFrameSource::PictureLeadUs()
{
    ClipSound::Heard heard;
    if (shown_ < 0 || !sound_.Audible(heard)) return 0;
    const int64_t length = std::max<int64_t>(timeline_->EndUs() - timeline_->FrameTimeUs(0), 1000);
    const uint32_t shownPass = next_ == 0 ? pass_ - 1 : pass_;
    return timeline_->FrameTimeUs(uint32_t(shown_)) + (int64_t(shownPass) - heard.pass) * length - heard.timeUs;
}

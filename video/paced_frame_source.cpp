#include "video/paced_frame_source.h"

#include "imaging/dib_image.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "platform/shell/message_box.h"
#include "video/frame_output.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace {

// A frame this late no longer hurries: the clock moves to it instead.
constexpr int64_t kLateLimitMs = 250;
// The player waits at most this long between calls, so Stop stays quick.
constexpr int64_t kLongestWaitMs = 50;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void ShowPlaybackMemoryError() { MessageBox(nullptr, u"MPEG initialization failed", u"Error", MB_OK | MB_ICONERROR); }

PacedFrameSource::PacedFrameSource(int32_t frameWidth, int32_t frameHeight)
{
    frameCount = 2;
    width = frameWidth;
    height = frameHeight;
}

bool PacedFrameSource::TakeBuffer()
{
    try {
        frame_.assign(size_t(width) * size_t(height), 0);
        waiting_.assign(frame_.size(), 0);
        return true;
    } catch (const std::bad_alloc&) {
        ShowPlaybackMemoryError();
        return false;
    }
}

int32_t PacedFrameSource::OpenClip(HWND, const WCHAR* path)
{
    if (paused_ && open_) {
        paused_ = false;  // resuming where the pause left the clip
        Resumed();
        return 0;
    }
    paused_ = false;
    CloseClip();
    if (!path || !TakeBuffer())
        return -1;
    if (!OpenPlayback(ImageHostPath(path))) {
        frame_ = waiting_ = {};
        return -1;
    }
    open_ = true;
    pending_ = drawn_ = false;
    shown_ = 0;
    return 0;
}

void PacedFrameSource::CloseClip()
{
    if (paused_ || !open_)
        return;
    ClosePlayback();
    open_ = false;
    frame_ = waiting_ = {};
}

void PacedFrameSource::Repositioned() { pending_ = drawn_ = false; }

void PacedFrameSource::EndPlayback()
{
    paused_ = false;
    CloseClip();
}

bool PacedFrameSource::NextFrame()
{
    Produced produced = Produce(waiting_.data(), buffered_);
    if (produced == Produced::End) {
        // The clip loops: its first frame is due at once.
        if (!Rewind())
            return false;
        produced = Produce(waiting_.data(), buffered_);
        if (produced != Produced::Frame)
            return false;  // a clip that has no frame even at its start
        clockStartMs_ = NowMs() - buffered_.timeMs;
    }
    pending_ = produced == Produced::Frame;
    return true;
}

int32_t PacedFrameSource::ShowFrame(const FrameRequest& request)
{
    if (!open_)
        return -1;
    if (!pending_ && !(request.flags & SHOWF_WAITING) && !NextFrame())
        return -1;
    const int64_t now = NowMs();
    if (request.flags & SHOWF_RESTART || !drawn_)
        clockStartMs_ = now - buffered_.timeMs;  // a new or resumed playback starts its clock here
    const int64_t due = clockStartMs_ + buffered_.timeMs;
    if (pending_ && now < due)
        return shown_;  // not due yet
    if (now - due > kLateLimitMs)
        clockStartMs_ = now - buffered_.timeMs;
    if (pending_) {
        frame_.swap(waiting_);
        shown_ = buffered_.index;
        pending_ = false;
    }
    Draw(request);
    return shown_;
}

int32_t PacedFrameSource::MillisecondsUntilDue() const
{
    if (!open_ || !pending_)
        return 0;
    return int32_t(std::clamp<int64_t>(clockStartMs_ + buffered_.timeMs - NowMs(), 0, kLongestWaitMs));
}

void PacedFrameSource::Draw(const FrameRequest& request)
{
    if (frame_.empty())
        return;
    DrawFrameToDisplay(FramePixels{frame_.data(), width, height}, request);
    drawn_ = true;
}

int32_t PacedFrameSource::RenderStill(ImageFile&, DibImage& image, int32_t index)
{
    if (ImageWidth(image) != width || ImageHeight(image) != height || ImageBitsPerPixel(image) != 24)
        return IMGERR_CORRUPT;
    if (index >= 0) {
        std::vector<uint16_t> still;
        try {
            still.assign(size_t(width) * size_t(height), 0);
        } catch (const std::bad_alloc&) {
            return IMGERR_NO_MEMORY;
        }
        if (!DecodeStill(ImageHostPath(image.path), index, still.data()))
            return IMGERR_CORRUPT;
        FrameToImage(FramePixels{still.data(), width, height}, image);
        return IMGERR_OK;
    }
    if (!open_ || !drawn_)
        return IMGERR_NO_FRAME;
    FrameToImage(FramePixels{frame_.data(), width, height}, image);
    const bool pause = index == STILL_FROM_BUFFER_PAUSED;
    StillTaken(pause);
    if (pause)
        paused_ = true;
    return IMGERR_OK;
}

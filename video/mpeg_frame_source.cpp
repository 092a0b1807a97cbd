#include "video/mpeg_frame_source.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Where the engine's frame callback copies to: set around each call that may deliver.
struct Delivery {
    uint16_t* frame = nullptr;
    size_t pixels = 0;
    int32_t index = -1;
    int32_t timeMs = 0;
};
thread_local Delivery* t_delivery = nullptr;

void TakeFrame(const uint16_t* frame, int32_t index, int32_t timeMs)
{
    Delivery* delivery = t_delivery;
    if (!delivery || !frame) return;
    std::memcpy(delivery->frame, frame, delivery->pixels * sizeof(uint16_t));
    delivery->index = index;
    delivery->timeMs = timeMs;
}

}  // namespace

MpegEngine::Loading ReadMpegStill(const MpegEngineSource& source, const std::string& path, int32_t index,
                                  std::vector<uint16_t>& frame, int& width, int& height, int32_t& frames)
{
    MpegEngine engine(source);
    if (const MpegEngine::Loading loading = engine.Load(MpegEngine::STILLS); loading != MpegEngine::LOADED)
        return loading;
    MpegStillRecord record;
    if (!UnpackMpegSize(engine.Open(path.c_str(), &record), width, height) || !record.frame)
        return MpegEngine::NOT_LOADABLE;
    try {
        frame.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return MpegEngine::NOT_LOADABLE;
    }
    frames = std::max(record.frames, 0);
    if (index <= 0) {
        std::copy_n(record.frame, frame.size(), frame.begin());
        return MpegEngine::LOADED;
    }
    Delivery delivery{frame.data(), frame.size()};
    t_delivery = &delivery;
    engine.Seek(index);
    engine.Deliver(TakeFrame);
    t_delivery = nullptr;
    return delivery.index == index ? MpegEngine::LOADED : MpegEngine::NOT_LOADABLE;
}

MpegFrameSource::MpegFrameSource(int32_t frameWidth, int32_t frameHeight, int32_t frames, MpegEngineSource source)
    : PacedFrameSource(frameWidth, frameHeight), frames_(frames), source_(source), engine_(std::move(source))
{
}

MpegFrameSource::~MpegFrameSource()
{
    EndPlayback();
    engine_.Unload();
}

bool MpegFrameSource::OpenPlayback(const std::string& path)
{
    if (engine_.Load(MpegEngine::PLAYBACK) != MpegEngine::LOADED) return false;
    if (path == openedPath_) {
        // The same clip again: the engine keeps it open; back to its start.
        engine_.Pause(false);
        return Rewind();
    }
    openedPath_.clear();
    int clipWidth = 0, clipHeight = 0;
    // The clip must still be the one the image was made from.
    if (!UnpackMpegSize(engine_.Open(path.c_str(), nullptr), clipWidth, clipHeight) || clipWidth != width ||
        clipHeight != height)
        return false;
    openedPath_ = path;
    engine_.Pause(false);
    deliverCurrent_ = false;
    return true;
}

PacedFrameSource::Produced MpegFrameSource::Produce(uint16_t* frame, Frame& produced)
{
    Delivery delivery{frame, size_t(width) * size_t(height)};
    t_delivery = &delivery;
    const bool current = deliverCurrent_;
    deliverCurrent_ = false;
    int32_t ran = 0;
    if (current) engine_.Deliver(TakeFrame);
    else ran = engine_.Run(TakeFrame);
    t_delivery = nullptr;
    if (ran < 0) return Produced::End;
    if (delivery.index < 0) return current ? Produced::End : Produced::Nothing;
    produced.timeMs = delivery.timeMs;
    produced.index = delivery.index;
    return Produced::Frame;
}

bool MpegFrameSource::Rewind()
{
    engine_.Seek(0);
    deliverCurrent_ = true;
    return true;
}

void MpegFrameSource::SeekClip(int32_t frame)
{
    if (!engine_.IsLoaded() || openedPath_.empty()) return;
    engine_.Seek(std::clamp(frame, 0, std::max(frames_ - 1, 0)));
    deliverCurrent_ = true;
    Repositioned();
}

bool MpegFrameSource::DecodeStill(const std::string& path, int32_t index, uint16_t* frame)
{
    std::vector<uint16_t> still;
    int clipWidth = 0, clipHeight = 0;
    int32_t frames = 0;
    if (ReadMpegStill(source_, path, index, still, clipWidth, clipHeight, frames) != MpegEngine::LOADED ||
        clipWidth != width || clipHeight != height)
        return false;
    std::copy(still.begin(), still.end(), frame);
    return true;
}

void MpegFrameSource::StillTaken(bool paused)
{
    if (paused) engine_.Pause(true);
}

void MpegFrameSource::Resumed() { engine_.Pause(false); }

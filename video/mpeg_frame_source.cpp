#include "video/mpeg_frame_source.h"

#include "imaging/dib_image.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "video/frame_output.h"
#include "video/paced_frame_source.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Where the engine's frame callback copies a still to: set around the call that delivers it.
struct Delivery {
    uint16_t* frame = nullptr;
    size_t pixels = 0;
    int32_t index = -1;
};
thread_local Delivery* t_delivery = nullptr;

void TakeFrame(const uint16_t* frame, int32_t index, int32_t)
{
    Delivery* delivery = t_delivery;
    if (!delivery || !frame) return;
    std::memcpy(delivery->frame, frame, delivery->pixels * sizeof(uint16_t));
    delivery->index = index;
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
    : frames_(frames), source_(source), engine_(std::move(source))
{
    frameCount = 2;
    width = frameWidth;
    height = frameHeight;
}

MpegFrameSource::~MpegFrameSource()
{
    paused_ = false;
    CloseClip();
    engine_.Unload();
}

int32_t MpegFrameSource::OpenClip(HWND, const WCHAR* path)
{
    if (paused_ && open_) {
        paused_ = false;  // resuming where the pause left the clip
        return 0;
    }
    paused_ = false;
    CloseClip();
    if (!path || engine_.Load(MpegEngine::PLAYBACK) != MpegEngine::LOADED) return -1;
    try {
        kept_.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        ShowPlaybackMemoryError();
        return -1;
    }
    const std::string clip = ImageHostPath(path);
    if (clip == openedPath_) {
        // The same clip again: the engine keeps it open; back to its start.
        engine_.Seek(0);
    } else {
        openedPath_.clear();
        int clipWidth = 0, clipHeight = 0;
        // The clip must still be the one the image was made from.
        if (!UnpackMpegSize(engine_.Open(clip.c_str(), nullptr), clipWidth, clipHeight) || clipWidth != width ||
            clipHeight != height) {
            kept_ = {};
            return -1;
        }
        openedPath_ = clip;
    }
    open_ = true;
    delivered_ = false;
    return 0;
}

void MpegFrameSource::Keep(const uint16_t* frame)
{
    if (!open_ || kept_.empty()) return;
    std::copy_n(frame, kept_.size(), kept_.begin());
    delivered_ = true;
}

void MpegFrameSource::CloseClip()
{
    if (paused_ || !open_) return;
    open_ = delivered_ = false;
    kept_ = {};
}

int32_t MpegFrameSource::RenderStill(ImageFile&, DibImage& image, int32_t index)
{
    if (ImageWidth(image) != width || ImageHeight(image) != height || ImageBitsPerPixel(image) != 24)
        return IMGERR_CORRUPT;
    if (index >= 0) {
        std::vector<uint16_t> still;
        int clipWidth = 0, clipHeight = 0;
        int32_t frames = 0;
        if (ReadMpegStill(source_, ImageHostPath(image.path), index, still, clipWidth, clipHeight, frames) !=
                MpegEngine::LOADED ||
            clipWidth != width || clipHeight != height)
            return IMGERR_CORRUPT;
        FrameToImage(FramePixels{still.data(), width, height}, image);
        return IMGERR_OK;
    }
    if (!open_ || !delivered_) return IMGERR_NO_FRAME;
    FrameToImage(FramePixels{kept_.data(), width, height}, image);
    if (index == STILL_FROM_BUFFER_PAUSED) {
        engine_.Pause(true);
        paused_ = true;
    }
    return IMGERR_OK;
}

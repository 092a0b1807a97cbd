// The MPEG engine: MPEG-1 and MPEG-2 video of program and elementary streams. It decodes only
// when asked ("c", "g", "s"), on the caller's thread, so its frames reach the player in order.
#include "av_clip.h"
#include "mpeg_engine_api.h"

#include <new>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

ENGINE_EXPORT intptr_t n(int32_t mode);
ENGINE_EXPORT int32_t a(const char* path, MpegStillRecord* record);
ENGINE_EXPORT void p(void* library);
ENGINE_EXPORT int32_t c(MpegFrameCallback callback, int32_t reserved);
ENGINE_EXPORT void x(int32_t still, intptr_t argument);
ENGINE_EXPORT void g(MpegFrameCallback callback, intptr_t unset);
ENGINE_EXPORT void o(int32_t pause, void* library);
ENGINE_EXPORT void s(int32_t frame, int32_t step, int32_t position);

namespace {

const char* const kContainers[] = {"mpeg", "mpegvideo", nullptr};
const int kCodecs[] = {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, 0};
// The packed size keeps 15 bits a side.
constexpr int kMaxSide = 0x7FFF;

struct Engine {
    bool started = false;
    AvClip clip;
    std::vector<uint16_t> frame;
    int32_t current = -1;  // index of the frame in `frame`, -1 for none
    int32_t currentMs = 0;
    bool paused = false;
    bool held = false;  // drawing is held (a still is being taken)
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

bool DecodeCurrent(Engine& engine)
{
    const int32_t index = engine.clip.NextFrame();
    const int64_t timeMs = engine.clip.DecodeNext(engine.frame.data());
    if (timeMs < 0)
        return false;
    engine.current = index;
    engine.currentMs = int32_t(timeMs);
    return true;
}

void Deliver(const Engine& engine, MpegFrameCallback callback)
{
    if (callback && engine.current >= 0)
        callback(engine.frame.data(), engine.current, engine.currentMs);
}

}  // namespace

intptr_t n(int32_t mode)
{
    Engine& engine = TheEngine();
    engine.started = mode == 0 || mode == 1;
    return engine.started ? 1 : 0;
}

int32_t a(const char* path, MpegStillRecord* record)
{
    Engine& engine = TheEngine();
    if (!engine.started)
        return 0;
    try {
        engine.current = -1;
        engine.paused = engine.held = false;
        if (!engine.clip.Open(path, AvClipKinds{kContainers, kCodecs}) || engine.clip.Width() > kMaxSide ||
            engine.clip.Height() > kMaxSide)
            return 0;
        engine.frame.assign(size_t(engine.clip.Width()) * size_t(engine.clip.Height()), 0);
        if (record) {
            if (!DecodeCurrent(engine))
                return 0;
            record->frame = engine.frame.data();
            record->frames = engine.clip.EstimatedFrames();
        }
        return int32_t(uint32_t(engine.clip.Height()) << 16 | uint32_t(engine.clip.Width()));
    } catch (const std::bad_alloc&) {
        engine.clip.Close();
        return 0;
    }
}

void p(void*)
{
    Engine& engine = TheEngine();
    engine.clip.Close();
    engine.frame = {};
    engine.current = -1;
    engine.started = false;
}

int32_t c(MpegFrameCallback callback, int32_t)
{
    Engine& engine = TheEngine();
    if (!engine.clip.IsOpen())
        return -1;
    if (engine.paused || engine.held)
        return 1;
    if (!DecodeCurrent(engine))
        return -1;
    Deliver(engine, callback);
    return 0;
}

void x(int32_t still, intptr_t) { TheEngine().held = still != 0; }

void g(MpegFrameCallback callback, intptr_t)
{
    Engine& engine = TheEngine();
    if (engine.current < 0 && (!engine.clip.IsOpen() || !DecodeCurrent(engine)))
        return;
    Deliver(engine, callback);
}

void o(int32_t pause, void*) { TheEngine().paused = pause != 0; }

void s(int32_t frame, int32_t, int32_t)
{
    Engine& engine = TheEngine();
    if (!engine.clip.IsOpen() || frame < 0)
        return;
    if (!engine.clip.SeekToFrame(frame, engine.frame.data()) || !DecodeCurrent(engine))
        engine.current = -1;
}

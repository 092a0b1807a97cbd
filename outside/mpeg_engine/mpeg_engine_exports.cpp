// The MPEG engine: MPEG-1 and MPEG-2 video of program and elementary streams. It decodes only
// when asked ("c", "g", "s"), on the caller's thread, so its frames reach the player in order.
// In playback mode it keeps its own clock: "c" delivers a frame only once it is due, decodes the
// next one ahead, and sets its window's timer for it. In still mode "c" delivers each next
// frame at once, up to the end of the clip.
#include "av_clip.h"
#include "mpeg_engine_api.h"
#include "playback_window.h"

#include <chrono>
#include <new>
#include <utility>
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
// A frame this late no longer hurries: the clock moves to it instead, so a clip that decodes
// slower than real time plays slowly rather than in bursts.
constexpr int64_t kLateLimitMs = 250;

// A decoded frame and where it lies in the clip.
struct Decoded {
    std::vector<uint16_t> pixels;
    int32_t index = -1;  // -1: holds no frame
    int32_t timeMs = 0;
};

struct Engine {
    bool started = false;
    bool playback = false;
    PlaybackWindow window;
    AvClip clip;
    Decoded current;  // the frame delivered last, or the one a seek went to
    Decoded ahead;    // the next frame, decoded before it is due
    bool deliverCurrent = false;  // `current` is still to be delivered (after a seek)
    bool clockRunning = false;
    int64_t clockStartMs = 0;     // when, on the steady clock, time 0 of the clip was due
    bool paused = false;
    bool held = false;  // drawing is held (a still is being taken)
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool DecodeInto(AvClip& clip, Decoded& decoded)
{
    const int32_t index = clip.NextFrame();
    const int64_t timeMs = clip.DecodeNext(decoded.pixels.data());
    decoded.index = timeMs < 0 ? -1 : index;
    decoded.timeMs = timeMs < 0 ? 0 : int32_t(timeMs);
    return timeMs >= 0;
}

// The next frame into `ahead`; at the end of the clip, its first frame again.
bool DecodeAhead(Engine& engine)
{
    if (engine.ahead.index >= 0) return true;
    if (DecodeInto(engine.clip, engine.ahead)) return true;
    if (!engine.clip.Rewind() || !DecodeInto(engine.clip, engine.ahead)) return false;
    engine.clockRunning = false;  // the clip starts over: its first frame is due at once
    return true;
}

void Deliver(const Engine& engine, MpegFrameCallback callback)
{
    if (callback && engine.current.index >= 0)
        callback(engine.current.pixels.data(), engine.current.index, engine.current.timeMs);
}

void StartClockAt(Engine& engine, int32_t timeMs)
{
    engine.clockStartMs = NowMs() - timeMs;
    engine.clockRunning = true;
}

void DeliverShown(Engine& engine, MpegFrameCallback callback)
{
    Deliver(engine, callback);
    engine.window.Post(MPEG_FRAME_SHOWN_MESSAGE, engine.current.index);
}

void Forget(Engine& engine)
{
    engine.current.index = engine.ahead.index = -1;
    engine.deliverCurrent = engine.clockRunning = false;
}

}  // namespace

intptr_t n(int32_t mode)
{
    Engine& engine = TheEngine();
    engine.started = (mode == 0 || mode == 1) && (mode == 0 || engine.window.Create());
    engine.playback = engine.started && mode == 1;
    if (!engine.started) return 0;
    return mode == 1 ? reinterpret_cast<intptr_t>(engine.window.Handle()) : 1;
}

int32_t a(const char* path, MpegStillRecord* record)
{
    Engine& engine = TheEngine();
    if (!engine.started) return 0;
    try {
        Forget(engine);
        engine.paused = engine.held = false;
        if (!engine.clip.Open(path, AvClipKinds{kContainers, kCodecs}) || engine.clip.Width() > kMaxSide ||
            engine.clip.Height() > kMaxSide)
            return 0;
        const size_t pixels = size_t(engine.clip.Width()) * size_t(engine.clip.Height());
        engine.current.pixels.assign(pixels, 0);
        engine.ahead.pixels.assign(pixels, 0);
        if (record) {
            if (!DecodeInto(engine.clip, engine.current)) return 0;
            record->frame = engine.current.pixels.data();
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
    engine.current = {};
    engine.ahead = {};
    Forget(engine);
    engine.window.Destroy();
    engine.started = false;
}

int32_t c(MpegFrameCallback callback, int32_t)
{
    Engine& engine = TheEngine();
    if (!engine.clip.IsOpen()) return -1;
    if (engine.paused || engine.held) return 1;
    if (!engine.playback) {
        if (!engine.deliverCurrent && !DecodeInto(engine.clip, engine.current)) return -1;
        engine.deliverCurrent = false;
        Deliver(engine, callback);
        return 0;
    }
    if (engine.deliverCurrent) {
        engine.deliverCurrent = false;
        StartClockAt(engine, engine.current.timeMs);
        DeliverShown(engine, callback);
    } else {
        if (!DecodeAhead(engine)) return -1;
        const int64_t now = NowMs();
        if (!engine.clockRunning || now - (engine.clockStartMs + engine.ahead.timeMs) > kLateLimitMs)
            StartClockAt(engine, engine.ahead.timeMs);
        const int64_t dueIn = engine.clockStartMs + engine.ahead.timeMs - now;
        if (dueIn > 0) {
            engine.window.WakeIn(dueIn);
            return 1;
        }
        std::swap(engine.current, engine.ahead);
        engine.ahead.index = -1;
        DeliverShown(engine, callback);
    }
    if (!DecodeAhead(engine)) return -1;
    engine.window.WakeIn(engine.clockStartMs + engine.ahead.timeMs - NowMs());
    return 0;
}

void x(int32_t still, intptr_t) { TheEngine().held = still != 0; }

void g(MpegFrameCallback callback, intptr_t)
{
    Engine& engine = TheEngine();
    if (engine.current.index < 0 && (!engine.clip.IsOpen() || !DecodeInto(engine.clip, engine.current))) return;
    Deliver(engine, callback);
}

void o(int32_t pause, void*)
{
    Engine& engine = TheEngine();
    engine.paused = pause != 0;
    if (engine.paused) return;
    // The next frame is due at once; the player learns the frame count anew.
    engine.clockRunning = false;
    engine.window.Post(MPEG_FRAME_COUNT_MESSAGE, engine.clip.EstimatedFrames());
}

void s(int32_t frame, int32_t, int32_t)
{
    Engine& engine = TheEngine();
    if (!engine.clip.IsOpen() || frame < 0) return;
    Forget(engine);
    engine.deliverCurrent =
        engine.clip.SeekToFrame(frame, engine.current.pixels.data()) && DecodeInto(engine.clip, engine.current);
}

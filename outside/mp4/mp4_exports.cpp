// The mp4 library: one clip open at a time, decoded in order; asking for an earlier frame
// (frame 1 after the end, when the player loops) or a later one than the next seeks there.
#include "av_clip.h"
#include "mp4_api.h"

#include <climits>
#include <new>

extern "C" {
#include <libavcodec/codec_id.h>
}

#define MP4_EXPORT extern "C" __attribute__((visibility("default")))

MP4_EXPORT int32_t mp4_open(const char* path);
MP4_EXPORT void mp4_close();
MP4_EXPORT int32_t mp4_decode(int32_t number, uint16_t* frame);
MP4_EXPORT int32_t mp4_width();
MP4_EXPORT int32_t mp4_height();

namespace {

const char* const kContainers[] = {"mp4", "m4v", "mov", nullptr};
const int kCodecs[] = {AV_CODEC_ID_MPEG4, AV_CODEC_ID_H264, 0};
constexpr int32_t kNoFrame = -1;

AvClip& Clip()
{
    static AvClip clip;
    return clip;
}

}  // namespace

int32_t mp4_open(const char* path)
{
    try {
        return Clip().Open(path, AvClipKinds{kContainers, kCodecs}) ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void mp4_close() { Clip().Close(); }

int32_t mp4_decode(int32_t number, uint16_t* frame)
{
    AvClip& clip = Clip();
    if (!clip.IsOpen() || !frame || number < 1)
        return kNoFrame;
    try {
        if (number - 1 != clip.NextFrame() && !clip.SeekToFrame(number - 1, frame))
            return MP4_END_OF_CLIP;
        const int64_t timeMs = clip.DecodeNext(frame);
        if (timeMs < 0)
            return MP4_END_OF_CLIP;
        return int32_t(timeMs < INT32_MAX - 1 ? timeMs + 1 : INT32_MAX);
    } catch (const std::bad_alloc&) {
        return kNoFrame;
    }
}

int32_t mp4_width() { return Clip().Width(); }
int32_t mp4_height() { return Clip().Height(); }

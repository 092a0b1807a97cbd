// The MPEG engine's eight one-letter entries, as the player binds them by name, with the
// callback and record they exchange, and the messages its playback window posts.
#pragma once

#include <cstdint>

// Posted to the engine's playback window for the player to watch, the value in lParam: the
// clip's frame count when playback starts or resumes, and the index of each frame delivered.
constexpr uint32_t MPEG_FRAME_COUNT_MESSAGE = 32786;
constexpr uint32_t MPEG_FRAME_SHOWN_MESSAGE = 32775;

// Called with each frame the engine delivers: width x height RGB 5-6-5 words, top row first,
// its index in the clip (0 is the first) and its time from the start in milliseconds.
using MpegFrameCallback = void (*)(const uint16_t* frame, int32_t index, int32_t timeMs);

// What "a" fills when it also decodes the first frame.
struct MpegStillRecord {
    const uint16_t* frame = nullptr;  // the first frame, owned by the engine until its next call
    int32_t frames = 0;               // the frame count the clip's length suggests (0: unknown)
};

// "n": starts the engine; mode 0 reads stills, 1 plays. Non-zero on success; in playback mode
// the handle of the engine's playback window. The engine paces playback by its own clock and
// sets a timer on that window for the next frame, so a player that waits for messages wakes
// when the frame is due.
using MpegStartFn = intptr_t (*)(int32_t mode);
// "a": opens a clip; with a record also decodes its first frame. The packed size: height in
// the high 16 bits, width in the low 16; 0 on failure.
using MpegOpenFn = int32_t (*)(const char* path, MpegStillRecord* record);
// "p": shuts the engine down before its library is freed.
using MpegShutdownFn = void (*)(void* library);
// "c": plays on: delivers the frame that is due (the clip loops at its end) and decodes the
// next one ahead; in still mode, the next frame at once (-1 after the last). 0 delivered, 1
// nothing due now (not yet, paused, or drawing is held), -1 the clip cannot be played on.
using MpegRunFn = int32_t (*)(MpegFrameCallback callback, int32_t reserved);
// "x": drawing control: (1, 1) a still is being taken; (0, library address) frames were not
// drawn for a while, deliver the next ones again.
using MpegDrawingFn = void (*)(int32_t still, intptr_t argument);
// "g": delivers the current frame once more (the first, when none was delivered yet).
using MpegDeliverFn = void (*)(MpegFrameCallback callback, intptr_t unset);
// "o": 1 pauses, 0 resumes: the clock starts again from the next frame, and in playback mode
// the frame count is posted.
using MpegPauseFn = void (*)(int32_t pause, void* library);
// "s": seeks: `frame` becomes the current frame, which "c" delivers next (and "g" at once).
using MpegSeekFn = void (*)(int32_t frame, int32_t step, int32_t position);

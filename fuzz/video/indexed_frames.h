// What a container parser's index promises must be in the file: every indexed frame and sound
// chunk is read back, and one the file does not hold stops the fuzzer.
#pragma once

#include "net/clip_stream.h"
#include "video/clip_description.h"

#include <cstdint>
#include <vector>

inline void ReadBackIndexedFrames(ClipStream& stream, const ClipDescription& clip)
{
    std::vector<uint8_t> buffer(clip.LargestFrame());
    for (const VideoFrameEntry& frame : clip.frames)
        if (!stream.ReadAt(frame.offset, buffer.data(), frame.size))
            __builtin_trap();  // the index promised bytes the file does not have
    std::vector<uint8_t> sound;
    for (const SoundChunk& chunk : clip.sound_chunks) {
        sound.resize(chunk.size);
        if (!stream.ReadAt(chunk.offset, sound.data(), chunk.size)) __builtin_trap();
    }
}

// Fuzz target: the AVI parser, then reading every indexed frame and sound chunk back. The
// input lives in an anonymous in-memory file so the clip stream reads it like any file.
#include "fuzz/memory_file.h"
#include "fuzz/video/indexed_frames.h"
#include "net/clip_stream.h"
#include "video/avi_parser.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = MemoryFileWith(data, size);
    if (path.empty()) return 0;
    ClipStream stream;
    if (!stream.OpenFile(path))
        return 0;
    ClipDescription clip;
    if (ParseAvi(stream, clip) != CLIP_OK)
        return 0;
    ReadBackIndexedFrames(stream, clip);
    for (const SoundChunk& chunk : clip.sound_chunks) {
        std::vector<uint8_t> sound(chunk.size);
        if (!stream.ReadAt(chunk.offset, sound.data(), chunk.size))
            __builtin_trap();
    }
    return 0;
}

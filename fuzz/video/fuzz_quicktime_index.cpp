// Fuzz target: the QuickTime reader's atom index — the movie's atoms and sample tables read
// through the clip stream, then every indexed frame and sound chunk read back. The input lives
// in an anonymous in-memory file, which the clip stream opens like any other.
#include "fuzz/memory_file.h"
#include "fuzz/video/indexed_frames.h"
#include "net/clip_stream.h"
#include "video/quicktime_parser.h"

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
    if (ParseQuickTime(stream, clip) != CLIP_OK)
        return 0;
    ReadBackIndexedFrames(stream, clip);
    return 0;
}

#include "video/codecs_bridge.h"

#include "video/pixel_formats.h"
#include "video/program_library.h"

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// The library holds one decoder for the whole process: each load opens a new one in place of
// whatever decoder an earlier bridge had.
std::atomic<uint64_t> g_loads{0};

}  // namespace

bool CodecsBridge::Load(uint32_t code, int& width, int& height)
{
    Unload();
    // By its full path in the program's folder, never through a library search.
    library_ = LoadLibraryW(ProgramLibraryPath(u"codecs.dll").c_str());
    if (!library_)
        return false;
    init_ = GetProcAs<CodecsInitFn>(library_, "init");
    decode_ = GetProcAs<CodecsDecodeFn>(library_, "decode");
    finish_ = GetProcAs<CodecsFinishFn>(library_, "finish");
    generation_ = ++g_loads;
    if (!init_ || !decode_ || !finish_ || init_(int32_t(code), width, height) != CODECS_OK) {
        finish_ = nullptr;  // nothing is open that would need it
        Unload();
        return false;
    }
    width = width / 4 * 4;
    height = height / 2 * 2;
    if (width == 0 || height == 0) {  // lowered to nothing: no picture to show
        Unload();
        return false;
    }
    return true;
}

bool CodecsBridge::Decode(const uint8_t* data, size_t size, uint8_t* out, int width, int height, bool bgr24)
{
    if (!IsLoaded())
        return false;
    if (bgr24)
        std::memset(out, 0, size_t(width) * height * 3);
    if (size <= size_t(INT32_MAX))
        decode_(data, int32_t(size), out, width, height, bgr24 ? 1 : 0);
    if (bgr24)
        ReverseRows(out, size_t(width) * 3, height);  // the library writes the top row first
    return true;
}

bool CodecsBridge::OwnsDecoder() const { return IsLoaded() && generation_ == g_loads.load(); }

void CodecsBridge::Unload()
{
    // A decoder another bridge has replaced is not ours to finish.
    if (finish_ && OwnsDecoder())
        finish_();
    init_ = nullptr;
    decode_ = nullptr;
    finish_ = nullptr;
    if (library_)
        FreeLibrary(library_);
    library_ = nullptr;
}

#include "video/codecs_bridge.h"

#include "video/pixel_formats.h"

#include <climits>
#include <cstring>

bool CodecsBridge::Load(uint32_t code, int& width, int& height)
{
    Unload();
    if (!library_.Load("codecs.dll"))
        return false;
    init_ = reinterpret_cast<CodecsInitFn>(library_.Symbol("init"));
    decode_ = reinterpret_cast<CodecsDecodeFn>(library_.Symbol("decode"));
    finish_ = reinterpret_cast<CodecsFinishFn>(library_.Symbol("finish"));
    if (!init_ || !decode_ || !finish_ || init_(int32_t(code), width, height) != CODECS_OK) {
        finish_ = nullptr;  // nothing is open that would need it
        Unload();
        return false;
    }
    width = width / 4 * 4;
    height = height / 2 * 2;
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

void CodecsBridge::Unload()
{
    if (finish_)
        finish_();
    init_ = nullptr;
    decode_ = nullptr;
    finish_ = nullptr;
    library_.Unload();
}

// The bridge to the `codecs` library for MPEG-4 Part 2, H.263 and Sorenson Video 1 frames.
#pragma once

#include "codecs/codecs_api.h"
#include "platform/system/dynamic_library.h"

#include <cstddef>
#include <cstdint>

class CodecsBridge {
public:
    CodecsBridge() = default;
    CodecsBridge(const CodecsBridge&) = delete;
    CodecsBridge& operator=(const CodecsBridge&) = delete;
    ~CodecsBridge() { Unload(); }

    // Loads the library, binds its entries and opens a decoder for the code. On success the
    // size is lowered to a multiple of 4 wide and 2 high, so frame buffer and library agree; a
    // size that would be lowered to nothing fails.
    bool Load(uint32_t code, int& width, int& height);

    // Succeeds whenever the library is loaded: a frame the library rejects keeps playback
    // going. Stills start from a black buffer so a rejected frame never shows stale memory.
    bool Decode(const uint8_t* data, size_t size, uint8_t* out, int width, int height, bool bgr24);

    void Unload();
    // False once another bridge has loaded the library since: its one decoder is no longer ours.
    bool OwnsDecoder() const;
    bool IsLoaded() const { return library_ != nullptr; }

private:
    HMODULE library_ = nullptr;
    uint64_t generation_ = 0;  // which load of the library opened our decoder
    CodecsInitFn init_ = nullptr;
    CodecsDecodeFn decode_ = nullptr;
    CodecsFinishFn finish_ = nullptr;
};

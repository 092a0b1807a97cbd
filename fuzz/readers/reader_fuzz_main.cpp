#include "fuzz/readers/reader_fuzz_main.h"

#include "imaging/allocator_hooks.h"
#include "imaging/codec_state.h"
#include "imaging/image_file.h"
#include "imaging/image_reader.h"

#include <cstdlib>
#include <memory>

namespace {

// The fuzzed readers run on a small device: images above 1 M pixels and scratch blocks above
// 64 MiB cannot be had. Lying headers then cost a refusal instead of a huge zero-filled image,
// which keeps the runs fast and exercises the out-of-memory paths as well.
constexpr int64_t kDevicePixels = int64_t(1) << 20;
constexpr size_t kDeviceBlock = size_t(64) << 20;

void* SmallAllocate(size_t bytes, uintptr_t) { return bytes <= kDeviceBlock ? std::malloc(bytes) : nullptr; }
void SmallFree(void* memory, uintptr_t) { std::free(memory); }

HBITMAP SmallDibSection(HDC dc, const BITMAPINFO* info, void** bits, uintptr_t)
{
    const int64_t pixels = int64_t(info->bmiHeader.biWidth) * std::abs(int64_t(info->bmiHeader.biHeight));
    if (pixels > kDevicePixels) {
        *bits = nullptr;
        return nullptr;
    }
    return CreateDIBSection(dc, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

int FuzzReader(ImageReader* (*createReader)(), const uint8_t* data, size_t size)
{
    static const bool hooked = (SetAllocatorHooks(SmallAllocate, 0, SmallFree, SmallDibSection, nullptr), true);
    (void)hooked;
    const uint32_t flags = (size & 1) ? LOADF_REDUCE : 0;
    SetCurrentLoadFlags(flags);
    std::unique_ptr<ImageReader> reader(createReader());
    MemoryImageFile file({data, size});
    if (reader->Load(file, flags) == IMGERR_OK && reader->image.frameLoader) {
        for (int page = 1; page < reader->image.frameCount && page < 4; ++page) {
            MemoryImageFile again({data, size});
            reader->image.frameLoader(again, reader->image, page);
        }
    }
    return 0;
}

#include "imaging/allocator_hooks.h"

#include <cstdlib>

namespace {

struct Hooks {
    AllocateHook allocate = nullptr;
    uintptr_t context = 0;
    FreeHook free = nullptr;
    CreateDibSectionHook createDibSection = nullptr;
    DeleteBitmapHook deleteBitmap = nullptr;
};

Hooks& CurrentHooks()
{
    static Hooks hooks;
    return hooks;
}

}  // namespace

void SetAllocatorHooks(AllocateHook allocate, uintptr_t context, FreeHook free,
                       CreateDibSectionHook createDibSection, DeleteBitmapHook deleteBitmap)
{
    CurrentHooks() = Hooks{allocate, context, free, createDibSection, deleteBitmap};
}

void* CodecAllocate(size_t bytes)
{
    const Hooks& hooks = CurrentHooks();
    if (hooks.allocate) return hooks.allocate(bytes, hooks.context);
    return std::malloc(bytes ? bytes : 1);
}

void CodecFree(void* memory)
{
    if (!memory) return;
    const Hooks& hooks = CurrentHooks();
    if (hooks.free) hooks.free(memory, hooks.context);
    else std::free(memory);
}

HBITMAP CodecCreateDibSection(HDC dc, const BITMAPINFO* info, void** bits)
{
    const Hooks& hooks = CurrentHooks();
    if (hooks.createDibSection) return hooks.createDibSection(dc, info, bits, hooks.context);
    return CreateDIBSection(dc, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

void CodecDeleteBitmap(HBITMAP bitmap)
{
    if (!bitmap) return;
    const Hooks& hooks = CurrentHooks();
    if (hooks.deleteBitmap) hooks.deleteBitmap(bitmap, hooks.context);
    else DeleteObject(bitmap);
}

// The four replaceable allocation hooks of the codec library. Every header block, reduction
// buffer, scratch buffer and DIB section of an image goes through them, so that an image is
// always freed by the module that made it (a plug-in may install its own).
#pragma once

#include "platform/gdi/dib_section.h"

#include <cstddef>
#include <cstdint>

using AllocateHook = void* (*)(size_t bytes, uintptr_t context);
using FreeHook = void (*)(void* memory, uintptr_t context);
using CreateDibSectionHook = HBITMAP (*)(HDC dc, const BITMAPINFO* info, void** bits, uintptr_t context);
using DeleteBitmapHook = BOOL (*)(HBITMAP bitmap, uintptr_t context);

// Installs the hooks; a null hook falls back to the platform heap, DIB-section and object
// deletion functions.
void SetAllocatorHooks(AllocateHook allocate, uintptr_t context, FreeHook free,
                       CreateDibSectionHook createDibSection, DeleteBitmapHook deleteBitmap);

void* CodecAllocate(size_t bytes);  // null when memory is short
void CodecFree(void* memory);
HBITMAP CodecCreateDibSection(HDC dc, const BITMAPINFO* info, void** bits);
void CodecDeleteBitmap(HBITMAP bitmap);

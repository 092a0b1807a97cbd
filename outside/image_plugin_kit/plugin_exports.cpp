// The exports of an image plug-in, looked up by name by the program that loads it.
#include "adjust/window_level_state.h"
#include "imaging/allocator_hooks.h"
#include "imaging/codec_state.h"
#include "imaging/image_plugin.h"
#include "imaging/reader_load.h"
#include "outside/image_plugin_kit/image_plugin_definition.h"

#include <memory>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT int32_t RGetVersion() { return kImagePluginVersion; }

PLUGIN_EXPORT const FormatRow* RGetSupportedFormats() { return PluginFormatRows(); }

PLUGIN_EXPORT int32_t RLoadImage(ImageFile* file, DibImage* image, uint32_t, uint32_t flags)
{
    if (!file || !image) return IMGERR_NO_READER;
    // No exception may cross into the program; the libraries below may throw (out of memory).
    try {
        std::unique_ptr<ImageReader> reader(CreatePluginReader());
        if (!reader) return IMGERR_NO_MEMORY;
        return LoadThroughReader(*reader, *file, *image, flags);
    } catch (...) {
        return IMGERR_INTERNAL;
    }
}

PLUGIN_EXPORT void RDeleteImage(DibImage* image, CodecEntry*)
{
    if (image) ReleaseImage(*image);
}

PLUGIN_EXPORT void RAbortLoading() { RequestAbort(); }

PLUGIN_EXPORT void RRegAllocFunc(AllocateHook allocate, uintptr_t context, FreeHook free,
                                 CreateDibSectionHook createDibSection, DeleteBitmapHook deleteBitmap)
{
    SetAllocatorHooks(allocate, context, free, createDibSection, deleteBitmap);
}

/*
 * Gives each entry a serial from a process-wide atomic counter. Builds and frees the cached
 * decoded image together with its window/level record. Keeps the pending link target in a
 * function-local static, which SetPath copies into an entry whose path ends in ".url".
 */
#include "album/image_entry.h"

#include "adjust/window_level_state.h"
#include "imaging/codec_registry.h"
#include "platform/system/wide_text.h"

#include <atomic>
#include <new>

namespace {

std::u16string& PendingLinkTarget()
{
    static std::u16string target;
    return target;
}

bool EndsWithUrlExtension(std::u16string_view path)
{
    // The match ignores case, so "PAGE.URL" counts.
    return path.size() >= 4 && EqualNoCase(path.substr(path.size() - 4), u".url");
}

}  // namespace

ImageEntry::ImageEntry()
{
    static std::atomic<uint64_t> nextSerial{1};
    serial_ = nextSerial++;
}

void FreeLoadedImage::operator()(LoadedImage* image) const
{
    if (!image) return;
    ReleaseLoadedImage(*image);
    delete image->image.windowLevel;
    delete image;
}

CachedImage NewCachedImage()
{
    CachedImage image(new (std::nothrow) LoadedImage);
    if (!image) return nullptr;
    image->image.windowLevel = new (std::nothrow) WindowLevelState;
    if (!image->image.windowLevel) return nullptr;
    return image;
}

void ImageEntry::SetPath(std::u16string_view path)
{
    path_ = path;
    // An empty pending target leaves linkTarget as it was.
    if (EndsWithUrlExtension(path_) && !PendingLinkTarget().empty()) linkTarget = PendingLinkTarget();
}

NoteSlot* ImageEntry::FindSlot(uint16_t kind)
{
    // Two passes: a used slot of the same kind wins over a free slot earlier in the array, so one
    // kind never takes two slots.
    for (NoteSlot& slot : slots)
        if (slot.kind == kind && !slot.IsFree()) return &slot;
    for (NoteSlot& slot : slots)
        if (slot.IsFree()) return &slot;
    return nullptr;
}

std::u16string_view ImageEntry::NameOf(std::u16string_view path)
{
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

void SetPendingLinkTarget(std::u16string_view address) { PendingLinkTarget() = address; }

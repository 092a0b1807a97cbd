#include "imaging/codec_registry.h"

#include "imaging/builtin_codec.h"
#include "imaging/codec_state.h"
#include "imaging/frame_source.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "imaging/plugin_image_check.h"
#include "imaging/wide_text.h"

#include <algorithm>
#include <memory>

namespace {

// The text after the last dot; no dot means no extension at all.
bool ExtensionOf(const WCHAR* fileName, std::u16string_view& extension)
{
    if (!fileName) return false;
    const std::u16string_view name(fileName);
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    extension = name.substr(dot + 1);
    return true;
}

template <typename Visit>
void ForEachExtension(const WCHAR* list, Visit&& visit)
{
    for (const WCHAR* p = list; p && *p; p += std::char_traits<char16_t>::length(p) + 1)
        if (visit(std::u16string_view(p))) return;
}

// Plug-ins are outside code: what they hand back is checked before the program uses it.
bool IsPlugin(const CodecEntry& entry) { return entry.module != nullptr; }

}  // namespace

CodecRegistry::CodecRegistry()
{
    entries.push_back(BuiltinCodecEntry());
}

CodecRegistry::~CodecRegistry()
{
    for (size_t i = 1; i < entries.size(); ++i)
        if (releaseEntry) releaseEntry(entries[i]);
}

const FormatRow* FindFormatRow(const FormatRow* rows, const WCHAR* fileName)
{
    std::u16string_view extension;
    if (!rows || !ExtensionOf(fileName, extension)) return nullptr;
    for (const FormatRow* row = rows; row->extensions; ++row) {
        bool found = false;
        ForEachExtension(row->extensions, [&](std::u16string_view candidate) {
            return found = EqualNoCase(candidate, extension);
        });
        if (found) return row;
    }
    return nullptr;
}

CodecEntry* FindCodec(const CodecRegistry& registry, const WCHAR* fileName, const FormatRow** row)
{
    for (CodecEntry* entry : registry.entries) {
        if (const FormatRow* match = FindFormatRow(entry->formats, fileName)) {
            if (row) *row = match;
            return entry;
        }
    }
    if (row) *row = nullptr;
    return nullptr;
}

bool ListExtensions(const CodecRegistry& registry, std::u16string& out)
{
    out.clear();
    for (const CodecEntry* entry : registry.entries) {
        for (const FormatRow* row = entry->formats; row && row->extensions; ++row) {
            ForEachExtension(row->extensions, [&](std::u16string_view extension) {
                out.append(extension);
                out.push_back(u'\0');
                return false;
            });
        }
    }
    out.push_back(u'\0');
    return !registry.entries.empty();
}

void ReleaseLoadedImage(LoadedImage& loaded)
{
    if (loaded.codec && loaded.codec->RDeleteImage) loaded.codec->RDeleteImage(&loaded.image, loaded.codec);
    else ReleaseImage(loaded.image);
    ResetImage(loaded.image);
    loaded.codec = nullptr;
    loaded.bitsPerPixel = 0;
}

bool LoadImageFile(CodecRegistry& registry, LoadedImage& loaded, const WCHAR* path, uint32_t flags)
{
    std::lock_guard lock(CodecLock());
    ReleaseLoadedImage(loaded);
    // Copy first: `path` may be the stored path itself.
    const std::u16string name = path ? std::u16string(path) : std::u16string(loaded.path);
    CopyWide(loaded.image.path, MAX_PATH, name);
    std::unique_ptr<ImageFile> file = OpenImageFile(loaded.image.path);
    if (!file) {
        loaded.lastError = IMGERR_OPEN;
        return false;
    }
    CopyWide(loaded.path, MAX_PATH, name);
    ReleaseLoadedImage(loaded);
    WindowLevelState* const windowLevel = loaded.image.windowLevel;
    loaded.lastError = IMGERR_NO_READER;
    loaded.codec = FindCodec(registry, loaded.path);
    loaded.loadFlags = flags;
    if (loaded.codec && loaded.codec->RLoadImage) {
        loaded.lastError = loaded.codec->RLoadImage(file.get(), &loaded.image, kHostKey, flags);
        if (IsPlugin(*loaded.codec))
            loaded.lastError = AcceptPluginResult(*loaded.codec, loaded.image, loaded.lastError, windowLevel,
                                                  loaded.path, PluginFailure::kFreeImage);
        if (loaded.image.header) loaded.bitsPerPixel = loaded.image.header->bmiHeader.biBitCount;
    }
    return loaded.lastError == IMGERR_OK;
}

int32_t LoadImageFrame(LoadedImage& loaded, int32_t index)
{
    std::lock_guard lock(CodecLock());
    DibImage& image = loaded.image;
    if (!image.frameLoader || index < 0 || index >= image.frameCount) return IMGERR_NO_FRAME;
    std::unique_ptr<ImageFile> file = OpenImageFile(loaded.path);
    if (!file) return IMGERR_OPEN;
    // Another page is reduced as the first was, whatever was loaded in between.
    SetCurrentLoadFlags(loaded.loadFlags);
    WindowLevelState* const windowLevel = image.windowLevel;
    const int32_t error = image.frameLoader(*file, image, index);
    if (!loaded.codec || !IsPlugin(*loaded.codec)) return error;
    return AcceptPluginResult(*loaded.codec, image, error, windowLevel, loaded.path,
                              PluginFailure::kKeepConsistentImage);
}

int32_t LoadMediaFrame(LoadedImage& loaded, ImageFile& file, int32_t index)
{
    std::lock_guard lock(CodecLock());
    const CodecEntry* codec = loaded.codec;
    const FrameSource* source = loaded.image.frameSource;
    if (!codec || !codec->RLoadFrame || !source || source->frameCount <= 1) return IMGERR_OK;
    return codec->RLoadFrame(&file, &loaded.image, index, nullptr, 0);
}

void AbortAll(const CodecRegistry& registry)
{
    for (const CodecEntry* entry : registry.entries)
        if (entry->RAbortLoading) entry->RAbortLoading();
}

// The codec registry and the load pipeline: the file's extension picks a codec, the codec's load
// function fills a LoadedImage, and the result is an image error code.
#pragma once

#include "imaging/allocator_hooks.h"
#include "imaging/dib_image.h"
#include "imaging/dither12.h"

#include <cstdint>
#include <string>
#include <vector>

class ImageFile;

// One format a codec reads. `extensions` is a list of NUL-terminated names without the dot,
// ended by an empty name (u"jpg\0jpe\0jpeg\0").
struct FormatRow {
    const WCHAR* displayName;
    const WCHAR* defaultExtension;
    const WCHAR* extensions;
    uint32_t reserved;
};

// The value every codec receives as its host key, by which a plug-in recognises this program.
constexpr uint32_t kHostKey = 0x4E424C4F;  // "NBLO"

// One codec: the built-in library or a plug-in. Both have this same shape, so the pipeline never
// tells them apart.
struct CodecEntry {
    void* module = nullptr;               // null for the built-in entry
    const FormatRow* formats = nullptr;   // ended by a row whose extension list is null
    int32_t (*RLoadImage)(ImageFile* file, DibImage* image, uint32_t hostKey, uint32_t flags) = nullptr;
    int32_t (*RLoadFrame)(ImageFile* file, DibImage* image, int32_t index, void* reserved, int32_t budget) = nullptr;
    void (*RDeleteImage)(DibImage* image, CodecEntry* entry) = nullptr;
    void (*RAbortLoading)() = nullptr;
    void (*RRegAllocFunc)(AllocateHook allocate, uintptr_t context, FreeHook free,
                          CreateDibSectionHook createDibSection, DeleteBitmapHook deleteBitmap) = nullptr;
};

// The codecs of the program: the built-in entry first, then plug-ins in the order found.
struct CodecRegistry {
    CodecRegistry();  // holds the built-in entry
    ~CodecRegistry();
    CodecRegistry(const CodecRegistry&) = delete;
    CodecRegistry& operator=(const CodecRegistry&) = delete;

    std::vector<CodecEntry*> entries;
    void (*releaseEntry)(CodecEntry* entry) = nullptr;  // frees a plug-in's module and entry
    Dither12State dither;
};

// The codec whose format table lists the extension of `fileName` (text after the last dot,
// ignoring case); the first match in registry, row and list order wins. Null when none does.
CodecEntry* FindCodec(const CodecRegistry& registry, const WCHAR* fileName, const FormatRow** row = nullptr);

// The first row of a format table (ended by a null extension list) that lists the extension of
// `fileName`; null when none does or the name has no dot.
const FormatRow* FindFormatRow(const FormatRow* rows, const WCHAR* fileName);

// Every extension of every row of every entry, each NUL-terminated, ended by an empty one.
// False when the registry has no entries.
bool ListExtensions(const CodecRegistry& registry, std::u16string& out);

// Loads `path` (or the stored path when null) into `loaded`, releasing what it held and keeping
// its window/level pointer. Sets loaded.lastError; true when it is 0.
bool LoadImageFile(CodecRegistry& registry, LoadedImage& loaded, const WCHAR* path, uint32_t flags);

// Loads page `index` of a multi-page image through its frame loader.
int32_t LoadImageFrame(LoadedImage& loaded, int32_t index);

// Decodes frame `index` of a clip into its poster image; 0 when the image is not a clip.
int32_t LoadMediaFrame(LoadedImage& loaded, ImageFile& file, int32_t index);

// Asks every codec to abort its running load (safe from any thread).
void AbortAll(const CodecRegistry& registry);

// Frees the image through the codec that made it and returns `loaded` to its fresh state,
// keeping the window/level pointer and the stored path.
void ReleaseLoadedImage(LoadedImage& loaded);

#include "imaging/plugin_loader.h"

#include "imaging/image_plugin.h"
#include "imaging/wide_text.h"
#include "platform/fs/file_api.h"
#include "platform/system/dynamic_library.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A plug-in's format table is outside data; anything past these bounds is not a table.
constexpr size_t kMaxRows = 64;
constexpr size_t kMaxTextLength = MAX_PATH;
constexpr size_t kMaxExtensionsPerRow = 64;

// A plug-in's codec entry. The format table is the host's own copy, so nothing the program
// walks later lives in the library's memory.
struct PluginCodec : CodecEntry {
    std::vector<std::u16string> texts;  // display names, default extensions, extension lists
    std::vector<FormatRow> rows;        // pointing into `texts`, ended by a null row
};

bool CopyText(const WCHAR* text, std::u16string& out)
{
    if (!text) return false;
    for (size_t i = 0; i <= kMaxTextLength; ++i) {
        if (!text[i]) {
            out.assign(text, i);
            return true;
        }
    }
    return false;
}

// An extension list: names each ended by a NUL, the list ended by an empty name.
bool CopyExtensionList(const WCHAR* list, std::u16string& out)
{
    if (!list) return false;
    out.clear();
    for (size_t n = 0; n <= kMaxExtensionsPerRow; ++n) {
        std::u16string name;
        if (!CopyText(list, name)) return false;
        out += name;
        out.push_back(u'\0');
        if (name.empty()) return true;
        list += name.size() + 1;
    }
    return false;
}

bool CopyFormatTable(const FormatRow* table, PluginCodec& codec)
{
    if (!table) return false;
    size_t count = 0;
    while (table[count].extensions) {
        if (++count > kMaxRows) return false;
    }
    codec.texts.resize(3 * count);
    for (size_t i = 0; i < count; ++i) {
        const FormatRow& row = table[i];
        if (!CopyText(row.displayName, codec.texts[3 * i]) || !CopyText(row.defaultExtension, codec.texts[3 * i + 1]) ||
            !CopyExtensionList(row.extensions, codec.texts[3 * i + 2]))
            return false;
    }
    // Pointers are taken only now that no string moves any more.
    for (size_t i = 0; i < count; ++i)
        codec.rows.push_back(FormatRow{codec.texts[3 * i].c_str(), codec.texts[3 * i + 1].c_str(),
                                       codec.texts[3 * i + 2].c_str(), 0});
    codec.rows.push_back(FormatRow{nullptr, nullptr, nullptr, 0});
    codec.formats = codec.rows.data();
    return true;
}

void ReleasePlugin(CodecEntry* entry)
{
    if (!entry) return;
    auto* codec = static_cast<PluginCodec*>(entry);
    if (codec->module) FreeLibrary(static_cast<HMODULE>(codec->module));
    delete codec;
}

void NoteSkipped(const std::u16string& path, const char* why)
{
    std::fprintf(stderr, "nimbalo: image plug-in %s skipped: %s\n", WideToUtf8(path).c_str(), why);
}

// Loads one library and checks it against the interface; null (with a note) when it fails.
PluginCodec* OpenPlugin(const std::u16string& path)
{
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        NoteSkipped(path, "the library cannot be loaded");
        return nullptr;
    }
    auto codec = std::make_unique<PluginCodec>();
    codec->module = module;
    const char* problem = nullptr;
    const auto version = GetProcAs<RGetVersionFunction>(module, "RGetVersion");
    const auto formats = GetProcAs<RGetSupportedFormatsFunction>(module, "RGetSupportedFormats");
    codec->RLoadImage = GetProcAs<RLoadImageFunction>(module, "RLoadImage");
    codec->RLoadFrame = GetProcAs<RLoadFrameFunction>(module, "RLoadFrame");
    codec->RDeleteImage = GetProcAs<RDeleteImageFunction>(module, "RDeleteImage");
    codec->RAbortLoading = GetProcAs<RAbortLoadingFunction>(module, "RAbortLoading");
    codec->RRegAllocFunc = GetProcAs<RRegAllocFuncFunction>(module, "RRegAllocFunc");
    if (!version || version() != kImagePluginVersion)
        problem = "it is not an image plug-in of this version";
    else if (!formats || !codec->RLoadImage || !codec->RDeleteImage)
        problem = "a required export is missing";
    else if (!CopyFormatTable(formats(), *codec))
        problem = "its format table is malformed";
    if (problem) {
        NoteSkipped(path, problem);
        ReleasePlugin(codec.release());
        return nullptr;
    }
    return codec.release();
}

}  // namespace

bool LoadPluginsFrom(CodecRegistry& registry, const WCHAR* folder)
{
    if (!folder) return true;
    std::u16string base(folder);
    if (!base.empty() && base.back() != u'\\') base.push_back(u'\\');
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((base + kPluginPattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    registry.releaseEntry = ReleasePlugin;
    do {
        const std::u16string name(found.cFileName);
        if (name.empty() || name[0] == u'.' || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (PluginCodec* codec = OpenPlugin(base + name)) registry.entries.push_back(codec);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool LoadPlugins(CodecRegistry& registry)
{
    WCHAR program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::u16string folder(program, length);
    const size_t slash = folder.rfind(u'\\');
    if (slash == std::u16string::npos) return true;
    folder.resize(slash + 1);
    return LoadPluginsFrom(registry, folder.c_str());
}

void UnloadPlugins(CodecRegistry& registry)
{
    registry.dither = Dither12State{};
    for (size_t i = 1; i < registry.entries.size(); ++i)
        if (registry.releaseEntry) registry.releaseEntry(registry.entries[i]);
    if (registry.entries.size() > 1) registry.entries.resize(1);
}

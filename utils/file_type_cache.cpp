/*
 * Looks up system icon indexes and type names through SHGetFileInfo, using the attributes only.
 * Results for folders and eight extensions stay in a fixed nine-slot table for the whole run. Any
 * other extension is asked of the shell on every call. Type names are stored once each in a set,
 * so the pointers handed out stay valid for the program's life.
 */
#include "utils/file_type_cache.h"

#include "platform/fs/file_api.h"
#include "platform/shell/file_info.h"

#include <array>
#include <set>
#include <string>

namespace {

constexpr size_t kTypeTextLength = 31;
constexpr int kLargestIcon = 1024;

struct CacheEntry {
    explicit CacheEntry(std::u16string_view k) : key(k) {}
    std::u16string_view key;  // lower case; empty for folders
    bool resolved = false;
    FileTypeInfo info;
};

// Folders first, then the extensions most often met on the device.
std::array<CacheEntry, 9>& Cache()
{
    static std::array<CacheEntry, 9> cache = {CacheEntry(u""),    CacheEntry(u"2bp"), CacheEntry(u"bmp"),
                                              CacheEntry(u"gif"), CacheEntry(u"psw"), CacheEntry(u"pwi"),
                                              CacheEntry(u"htm"), CacheEntry(u"wav"), CacheEntry(u"dll")};
    return cache;
}

// Type names repeat across a folder; each is kept once, cut to 31 characters.
const char16_t* SharedText(std::u16string_view text)
{
    static std::set<std::u16string, std::less<>> texts;
    // Set nodes never move, so the returned pointer stays valid as more names are added.
    return texts.emplace(text.substr(0, kTypeTextLength)).first->c_str();
}

FileTypeInfo Query(std::u16string_view path, DWORD attributes)
{
    SHFILEINFO info{};
    const std::u16string terminated(path);
    if (!SHGetFileInfo(terminated.c_str(), attributes, &info, sizeof(info),
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
        return {};
    // Any index above 1024 is replaced by 0.
    return {info.iIcon > kLargestIcon ? 0 : info.iIcon, SharedText(info.szTypeName)};
}

FileTypeInfo Cached(CacheEntry& entry, std::u16string_view samplePath, DWORD attributes)
{
    if (!entry.resolved) {
        entry.info = Query(samplePath, attributes);
        // A failed query is not kept, so the next call for that slot asks again.
        entry.resolved = entry.info.icon >= 0;
    }
    return entry.info;
}

}  // namespace

FileTypeInfo LookUpFileType(std::u16string_view path, DWORD attributes, std::u16string_view extension)
{
    auto& cache = Cache();
    // Only an attribute value of exactly FILE_ATTRIBUTE_DIRECTORY uses the folder slot. A folder
    // with more bits, such as hidden, goes through the extension checks instead.
    if (attributes == FILE_ATTRIBUTE_DIRECTORY) {
        const DWORD windows = GetFileAttributesW(u"\\Windows");
        const bool sample = windows != INVALID_FILE_ATTRIBUTES && (windows & FILE_ATTRIBUTE_DIRECTORY);
        // The \Windows folder stands in for every folder when it exists, so the cached folder icon
        // does not depend on which folder came first.
        return Cached(cache[0], sample ? u"\\Windows" : path, attributes);
    }
    for (size_t i = 1; i < cache.size(); ++i)
        if (extension.size() >= 3 && extension.substr(0, 3) == cache[i].key) return Cached(cache[i], path, attributes);
    return Query(path, attributes);
}

#include "utils/cleaner.h"

#include "platform/fs/file_api.h"
#include "platform/fs/mount_table.h"

#include <vector>

namespace {

// Inside the device root's own mount (neither a storage card, nor the program's folder, nor the
// host's tree), reached through folders that really lie there rather than through a link.
bool IsDeviceData(const std::u16string& path)
{
    const auto location = ResolveDevicePath(path);
    return location && location->mount && location->mount->devicePath.empty() && StaysInsideMount(*location);
}

bool IsLink(DWORD attributes) { return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT); }

void CleanInside(const std::u16string& folder)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + u"\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    // The names are gathered first: the folder changes while its entries go.
    std::vector<std::pair<std::u16string, DWORD>> entries;
    do {
        const std::u16string name = found.cFileName;
        if (name != u"." && name != u"..") entries.emplace_back(name, found.dwFileAttributes);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const auto& [name, attributes] : entries) {
        const std::u16string path = folder + u"\\" + name;
        // A path the device cannot hold whole would name another file.
        if (path.size() >= MAX_PATH || !IsDeviceData(path)) continue;
        if (IsLink(attributes)) {
            DeleteFileW(path.c_str());  // the link itself; its target is never touched
            continue;
        }
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            CleanInside(path);
            RemoveDirectoryW(path.c_str());
        } else {
            DeleteFileW(path.c_str());
        }
    }
}

}  // namespace

std::u16string CleanableFolder(std::u16string_view folder)
{
    std::u16string text(folder);
    for (char16_t& c : text)
        if (c == u'/') c = u'\\';
    const size_t first = text.find_first_not_of(u' '), last = text.find_last_not_of(u' ');
    if (first == std::u16string::npos) return {};
    text = text.substr(first, last - first + 1);
    if (text[0] != u'\\' || text.find_first_of(u"*?") != std::u16string::npos) return {};
    std::vector<std::u16string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find(u'\\', at), text.size());
        const std::u16string part = text.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            if (parts.empty()) return {};
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return {};  // the device root
    std::u16string normal;
    for (const std::u16string& part : parts) normal += u"\\" + part;
    if (normal.size() >= MAX_PATH || !IsDeviceData(normal)) return {};
    // A folder that is not there has nothing to delete; a file or a link is no folder to empty.
    const DWORD attributes = GetFileAttributesW(normal.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || IsLink(attributes))) return {};
    return normal;
}

bool CleanFolder(std::u16string_view folder)
{
    const std::u16string cleanable = CleanableFolder(folder);
    if (cleanable.empty()) return false;
    CleanInside(cleanable);
    return true;
}

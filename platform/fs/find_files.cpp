/*
 * Answers the find-file calls for device folders by taking the whole listing at once. FindFirst
 * splits the pattern into a folder and a name pattern, resolves the folder through the mount
 * table, and reads the host folder. It turns each host name into its device name, keeps those
 * matching the pattern, sorts them ignoring case and describes each one. The results go into a
 * Search registered as a handle, which FindNextFileW hands out one at a time under its lock.
 * Changes to the folder after FindFirst are not seen by that search.
 */
#include "platform/fs/file_api.h"
#include "platform/fs/file_attributes.h"
#include "platform/fs/wildcard.h"
#include "platform/system/wide_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

class Search : public KernelObject {
public:
    // The listing taken by FindFirst; it does not change afterwards.
    std::vector<WIN32_FIND_DATAW> results;
    // Index of the result FindNextFileW returns next; FindFirst has already returned index 0.
    size_t next = 0;
    // Guards `next`, so two threads sharing one handle never receive the same result.
    std::mutex lock;
};

struct Entry {
    std::u16string name;   // as the device shows it
    std::string hostName;  // the bytes the host keeps
};

// The device's name for a host entry: in the program's folder "libx.so" is "x.dll".
std::u16string DeviceName(const std::string& hostName, const Mount* mount)
{
    std::u16string name = HostNameToWide(hostName);
    // Requires more than six characters, so "lib.so" stays as it is; "libfoo.so" (9) keeps
    // substr(3, 3), "foo", and becomes "foo.dll".
    if (mount && mount->libraryNames && name.size() > 6 && name.compare(0, 3, u"lib") == 0 &&
        name.compare(name.size() - 3, 3, u".so") == 0)
        return name.substr(3, name.size() - 6) + u".dll";
    return name;
}

// Zeroing `*data` first leaves cFileName terminated, because FindFirst only passes names shorter
// than MAX_PATH.
void Fill(const HostLocation& location, const struct stat& info, const std::u16string& name, WIN32_FIND_DATAW* data)
{
    *data = {};
    data->dwFileAttributes = AttributesOf(location, info, name);
    // st_ctim, the time of the last status change, fills the creation time.
    data->ftCreationTime = FileTimeFromUnix(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    data->ftLastAccessTime = FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    data->ftLastWriteTime = FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    // A folder keeps the size of zero set by the reset above.
    if (!S_ISDIR(info.st_mode)) {
        data->nFileSizeHigh = DWORD(uint64_t(info.st_size) >> 32);
        data->nFileSizeLow = DWORD(info.st_size);
    }
    std::copy(name.begin(), name.end(), data->cFileName);
}

// A mount's top folder lies elsewhere on the host: it is looked up through the mount table.
bool DescribeMountPoint(const std::u16string& folder, const Entry& entry, WIN32_FIND_DATAW* data)
{
    // The entry found in the listing is only the folder under the mount point; the mount's own
    // host folder is stat'ed instead, following links. Failure drops the entry.
    auto location = ResolveDevicePath(folder + u"\\" + entry.name);
    struct stat info;
    if (!location || stat(location->hostPath.c_str(), &info) != 0)
        return false;
    Fill(*location, info, entry.name, data);
    return true;
}

// Any other entry is looked at where the listing found it; a link that leads nowhere is still
// listed, as itself.
bool Describe(int folderFd, const HostLocation& folder, const Entry& entry, WIN32_FIND_DATAW* data)
{
    struct stat info;
    // The first call follows a link. When that fails, as for a link whose target is gone, the link
    // itself is described. When both fail, the entry is dropped.
    if (fstatat(folderFd, entry.hostName.c_str(), &info, 0) != 0 &&
        fstatat(folderFd, entry.hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // Avoids a double slash when the folder is the host's "/".
    const std::string hostPath = folder.hostPath == "/" ? "/" + entry.hostName : folder.hostPath + "/" + entry.hostName;
    Fill(HostLocation{hostPath, folder.mount, false}, info, entry.name, data);
    return true;
}

bool IsOneOf(const std::u16string& name, const std::vector<std::u16string>& names)
{
    return std::any_of(names.begin(), names.end(), [&](const std::u16string& n) { return EqualNoCase(n, name); });
}

}  // namespace

namespace {

// Whether a listed entry may be a folder: links and file systems that do not say are looked at.
bool MayBeFolder(const dirent* entry)
{
    // DT_LNK and DT_UNKNOWN entries are kept here and settled after stat, by the directory
    // attribute check in FindFirst.
    return entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
}

HANDLE FindFirst(LPCWSTR pattern, WIN32_FIND_DATAW* data, bool foldersOnly)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string full(pattern, WideLength(pattern));
    size_t slash = full.find_last_of(u"\\/");
    std::u16string folder = slash == std::u16string::npos ? u"" : full.substr(0, slash);
    std::u16string namePattern = slash == std::u16string::npos ? full : full.substr(slash + 1);
    // A pattern with no folder lists "\", while `folder` stays empty, so mount paths are built as
    // "" + "\" + name.
    auto location = ResolveForCall(folder.empty() ? u"\\" : folder.c_str());
    if (!location)
        return INVALID_HANDLE_VALUE;
    const int folderFd = open(location->hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The DIR gets a duplicate descriptor, so closedir leaves `folderFd` open for the fstatat
    // calls made after the listing is closed.
    DIR* dir = folderFd >= 0 ? fdopendir(dup(folderFd)) : nullptr;
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        if (folderFd >= 0)
            close(folderFd);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<Entry> entries;
    while (dirent* found = readdir(dir)) {
        std::string hostName = found->d_name;
        if (hostName == "." || hostName == ".." || (foldersOnly && !MayBeFolder(found)))
            continue;
        std::u16string name = DeviceName(hostName, location->mount);
        // A name the caller could not hold is not listed.
        if (name.size() >= MAX_PATH)
            continue;
        // Without wildcards the whole name must equal the pattern, ignoring case.
        if (HasWildcards(namePattern) ? MatchesWildcard(namePattern, name) : EqualNoCase(namePattern, name))
            entries.push_back({std::move(name), std::move(hostName)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return CompareNoCase(a.name, b.name) < 0; });
    // A mount is only listed when the host folder holds an entry with its name; that entry is then
    // described through the mount table.
    const std::vector<std::u16string> mounts = MountNamesIn(folder);
    auto search = std::make_shared<Search>();
    search->results.reserve(entries.size());
    for (const Entry& entry : entries) {
        WIN32_FIND_DATAW found;
        const bool described = IsOneOf(entry.name, mounts) ? DescribeMountPoint(folder, entry, &found)
                                                            : Describe(folderFd, *location, entry, &found);
        // With foldersOnly, links to files and entries of unknown type that turn out not to be
        // folders are dropped here.
        if (described && (!foldersOnly || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)))
            search->results.push_back(found);
    }
    close(folderFd);
    // An empty result gives no handle and no Search.
    if (search->results.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search->results[0];
    search->next = 1;
    return RegisterHandle(search);
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) { return FindFirst(pattern, data, false); }

// Only FindExSearchLimitToDirectories changes the behaviour; the info level and the remaining
// arguments are ignored.
HANDLE FindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS, WIN32_FIND_DATAW* data, FINDEX_SEARCH_OPS search,
                        void*, DWORD)
{
    return FindFirst(pattern, data, search == FindExSearchLimitToDirectories);
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    auto search = LookupHandleAs<Search>(handle);
    // A null `data` is also reported as an invalid handle.
    if (!search || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(search->lock);
    if (search->next >= search->results.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->results[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    // Only a handle that looks up as a Search is closed here; any other kind is refused.
    if (!LookupHandleAs<Search>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}

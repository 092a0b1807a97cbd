#include "platform/fs/file_api.h"
#include "platform/fs/file_attributes.h"
#include "platform/fs/wildcard.h"
#include "platform/system/wide_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

class Search : public KernelObject {
public:
    std::vector<WIN32_FIND_DATAW> results;
    size_t next = 0;
    std::mutex lock;
};

// The device's name for a host entry: in the program's folder "libx.so" is "x.dll".
std::u16string DeviceName(const std::string& hostName, const Mount* mount)
{
    std::u16string name = Utf8ToWide(hostName);
    if (mount && mount->libraryNames && name.size() > 6 && name.compare(0, 3, u"lib") == 0 &&
        name.compare(name.size() - 3, 3, u".so") == 0)
        return name.substr(3, name.size() - 6) + u".dll";
    return name;
}

// One listed entry: its device name and, for a plain file, where it lies on the host (a file is
// never a mount point, so it needs no resolving of its own: large folders list fast).
struct Listed {
    std::u16string name;
    std::string hostPath;
};

bool Describe(const std::u16string& folder, const HostLocation& folderLocation, const Listed& listed, WIN32_FIND_DATAW* data)
{
    const std::u16string& name = listed.name;
    if (name.size() >= MAX_PATH)
        return false;  // a name the caller could not hold is not listed
    auto location = listed.hostPath.empty() ? ResolveDevicePath(folder + u"\\" + name)
                                            : std::optional<HostLocation>(HostLocation{listed.hostPath, folderLocation.mount, false});
    struct stat info;
    if (!location || (stat(location->hostPath.c_str(), &info) != 0 && lstat(location->hostPath.c_str(), &info) != 0))
        return false;
    *data = {};
    data->dwFileAttributes = AttributesOf(*location, info, name);
    data->ftCreationTime = FileTimeFromUnix(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    data->ftLastAccessTime = FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    data->ftLastWriteTime = FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    if (!S_ISDIR(info.st_mode)) {
        data->nFileSizeHigh = DWORD(uint64_t(info.st_size) >> 32);
        data->nFileSizeLow = DWORD(info.st_size);
    }
    std::copy(name.begin(), name.end(), data->cFileName);
    return true;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string full(pattern, WideLength(pattern));
    size_t slash = full.find_last_of(u"\\/");
    std::u16string folder = slash == std::u16string::npos ? u"" : full.substr(0, slash);
    std::u16string namePattern = slash == std::u16string::npos ? full : full.substr(slash + 1);
    auto location = ResolveForCall(folder.empty() ? u"\\" : folder.c_str());
    if (!location)
        return INVALID_HANDLE_VALUE;
    DIR* dir = opendir(location->hostPath.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    std::vector<Listed> listed;
    while (dirent* entry = readdir(dir)) {
        std::string hostName = entry->d_name;
        if (hostName == "." || hostName == "..")
            continue;
        std::u16string name = DeviceName(hostName, location->mount);
        if (HasWildcards(namePattern) ? MatchesWildcard(namePattern, name) : EqualNoCase(namePattern, name))
            listed.push_back({name, entry->d_type == DT_REG ? location->hostPath + "/" + hostName : std::string()});
    }
    closedir(dir);
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return CompareNoCase(a.name, b.name) < 0; });
    auto search = std::make_shared<Search>();
    search->results.reserve(listed.size());
    for (const Listed& entry : listed) {
        WIN32_FIND_DATAW found;
        if (Describe(folder, *location, entry, &found))
            search->results.push_back(found);
    }
    if (search->results.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search->results[0];
    search->next = 1;
    return RegisterHandle(search);
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    auto search = LookupHandleAs<Search>(handle);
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
    if (!LookupHandleAs<Search>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}

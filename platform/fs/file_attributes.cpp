#include "platform/fs/file_api.h"
#include "platform/fs/file_attributes.h"
#include "platform/system/wide_text.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>

namespace {

// Hidden and system have no host counterpart; they live in an extended attribute.
constexpr char kAttributeName[] = "user.nimbalo.attributes";
constexpr DWORD kExtraAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD ExtraAttributes(const std::string& hostPath)
{
    char text[16] = {};
    ssize_t n = getxattr(hostPath.c_str(), kAttributeName, text, sizeof text - 1);
    if (n <= 0)
        return 0;
    return DWORD(std::strtoul(text, nullptr, 16)) & kExtraAttributes;
}

}  // namespace

std::optional<HostLocation> ResolveForCall(LPCWSTR devicePath)
{
    if (!devicePath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    size_t length = WideLength(devicePath);
    if (length >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return std::nullopt;
    }
    auto location = ResolveDevicePath(std::u16string_view(devicePath, length));
    if (!location)
        SetLastError(ERROR_INVALID_NAME);
    return location;
}

DWORD AttributesOf(const HostLocation& location, const struct stat& info, const std::u16string& name)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    if (!(info.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == u'.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (location.isMountPoint && location.mount && location.mount->storageCard)
        attributes |= FILE_ATTRIBUTE_STORAGE_CARD;
    struct stat own;
    if (lstat(location.hostPath.c_str(), &own) == 0 && S_ISLNK(own.st_mode))
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    attributes |= ExtraAttributes(location.hostPath);
    return attributes;
}

bool StoreExtraAttributes(const std::string& hostPath, DWORD attributes)
{
    DWORD extra = attributes & kExtraAttributes;
    if (extra == 0) {
        removexattr(hostPath.c_str(), kAttributeName);
        return true;
    }
    char text[16];
    int n = std::snprintf(text, sizeof text, "%x", unsigned(extra));
    return setxattr(hostPath.c_str(), kAttributeName, text, size_t(n), 0) == 0;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    auto location = ResolveForCall(path);
    if (!location)
        return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (stat(location->hostPath.c_str(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    std::u16string device(path, WideLength(path));
    return AttributesOf(*location, info, device.substr(device.find_last_of(u"\\/") + 1));
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    auto location = ResolveForCall(path);
    if (!location)
        return FALSE;
    struct stat info;
    if (stat(location->hostPath.c_str(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    mode_t mode = info.st_mode & 07777;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (mode != (info.st_mode & 07777) && chmod(location->hostPath.c_str(), mode) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    StoreExtraAttributes(location->hostPath, attributes);  // best effort: not every host keeps them
    return TRUE;
}

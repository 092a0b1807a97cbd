// Deleting, moving, copying, folders, free space and temporary names.
#include "platform/fs/file_api.h"
#include "platform/fs/file_attributes.h"
#include "platform/fs/file_replacement.h"
#include "platform/system/wide_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

bool FailErrno()
{
    return Fail(ErrorFromErrno(errno));
}

// The checks every removal of a name shares: it may only happen inside a mount that allows it,
// through folders that really lie inside that mount.
bool MayRemove(const HostLocation& location)
{
    if (!StaysInsideMount(location))
        return Fail(ERROR_ACCESS_DENIED);
    return true;
}

// The copy is written beside the target and put in place only when complete, so a failed copy
// never destroys the file it was to replace.
bool CopyContents(const std::string& from, const std::string& to, bool failIfExists)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailErrno();
    struct stat info;
    fstat(in, &info);
    const mode_t mode = info.st_mode & 0777;
    // Taking the name first, exclusively, keeps another file from appearing under it meanwhile.
    bool reserved = false;
    if (failIfExists) {
        int placeholder = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (placeholder < 0) {
            close(in);
            return FailErrno();
        }
        close(placeholder);
        reserved = true;
    }
    FileReplacement out(to, mode);
    bool ok = out.Open();
    char buffer[65536];
    ssize_t n;
    while (ok && (n = read(in, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno != EINTR)
            ok = Fail(ErrorFromErrno(errno));
        else if (n > 0)
            ok = out.Write(buffer, size_t(n));
    }
    close(in);
    ok = ok && out.Commit();
    if (!ok && reserved) {
        const DWORD error = GetLastError();
        unlink(to.c_str());
        SetLastError(error);
    }
    return ok;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR path)
{
    auto location = ResolveForCall(path);
    if (!location)
        return FALSE;
    struct stat info;
    if (lstat(location->hostPath.c_str(), &info) != 0)
        return FailErrno();
    if (S_ISDIR(info.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (!S_ISLNK(info.st_mode) && !(info.st_mode & S_IWUSR))
        return Fail(ERROR_ACCESS_DENIED);  // read-only: the caller clears the attribute first
    if (!MayRemove(*location))
        return FALSE;
    return unlink(location->hostPath.c_str()) == 0 ? TRUE : FailErrno();
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to)
{
    auto source = ResolveForCall(from);
    auto target = ResolveForCall(to);
    if (!source || !target)
        return FALSE;
    struct stat info;
    if (lstat(source->hostPath.c_str(), &info) != 0)
        return FailErrno();
    if (lstat(target->hostPath.c_str(), &info) == 0 && source->hostPath != target->hostPath)
        return Fail(ERROR_ALREADY_EXISTS);
    if (!MayRemove(*source))
        return FALSE;
    if (rename(source->hostPath.c_str(), target->hostPath.c_str()) == 0)
        return TRUE;
    if (errno != EXDEV)
        return FailErrno();
    // Across host file systems a file is copied, then the original removed.
    if (!CopyContents(source->hostPath, target->hostPath, true))
        return FALSE;
    return unlink(source->hostPath.c_str()) == 0 ? TRUE : FailErrno();
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    auto source = ResolveForCall(from);
    auto target = ResolveForCall(to);
    if (!source || !target)
        return FALSE;
    if (source->hostPath == target->hostPath)
        return Fail(ERROR_ACCESS_DENIED);
    return CopyContents(source->hostPath, target->hostPath, failIfExists);
}

BOOL CreateDirectoryW(LPCWSTR path, void*)
{
    auto location = ResolveForCall(path);
    if (!location)
        return FALSE;
    return mkdir(location->hostPath.c_str(), 0777) == 0 ? TRUE : FailErrno();
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    auto location = ResolveForCall(path);
    if (!location)
        return FALSE;
    struct stat info;
    if (lstat(location->hostPath.c_str(), &info) != 0)
        return FailErrno();
    if (!S_ISDIR(info.st_mode))
        return Fail(ERROR_PATH_NOT_FOUND);
    if (!MayRemove(*location))
        return FALSE;
    return rmdir(location->hostPath.c_str()) == 0 ? TRUE : FailErrno();
}

BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total, ULARGE_INTEGER* totalFree)
{
    auto location = ResolveForCall(path ? path : u"\\");
    if (!location)
        return FALSE;
    struct statvfs info;
    if (statvfs(location->hostPath.c_str(), &info) != 0)
        return FailErrno();
    if (freeToCaller)
        freeToCaller->QuadPart = uint64_t(info.f_bavail) * info.f_frsize;
    if (total)
        total->QuadPart = uint64_t(info.f_blocks) * info.f_frsize;
    if (totalFree)
        totalFree->QuadPart = uint64_t(info.f_bfree) * info.f_frsize;
    return TRUE;
}

DWORD GetTempPathW(DWORD capacity, LPWSTR out)
{
    static const char16_t kTemp[] = u"\\Temp\\";
    DWORD length = DWORD(std::size(kTemp) - 1);
    if (!out || capacity <= length)
        return length + 1;
    std::copy(kTemp, kTemp + length + 1, out);
    return length;
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out)
{
    if (!folder || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string base(folder, WideLength(folder));
    if (base.empty() || (base.back() != u'\\' && base.back() != u'/'))
        base += u'\\';
    base += std::u16string(prefix ? prefix : u"", std::min<size_t>(3, WideLength(prefix)));
    static std::atomic<UINT> counter{UINT(getpid())};
    for (int attempt = 0; attempt < 65535; ++attempt) {
        UINT number = (unique ? unique : counter++) & 0xFFFF;  // the name carries 16 bits
        if (number == 0)
            continue;
        char hex[12];
        std::snprintf(hex, sizeof hex, "%X", number);
        std::u16string name = base + Utf8ToWide(hex) + u".tmp";
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (!unique) {
            auto location = ResolveForCall(name.c_str());
            if (!location)
                return 0;
            int fd = open(location->hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0) {
                FailErrno();
                return 0;
            }
            close(fd);
        }
        std::copy(name.begin(), name.end(), out);
        out[name.size()] = 0;
        return number;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

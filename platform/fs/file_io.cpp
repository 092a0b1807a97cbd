#include "platform/fs/file_api.h"
#include "platform/fs/file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

class FileObject : public KernelObject {
public:
    explicit FileObject(int fd) : fd_(fd) {}
    ~FileObject() override { close(fd_); }
    int Fd() const { return fd_; }

private:
    int fd_;
};

std::shared_ptr<FileObject> FileOf(HANDLE handle)
{
    auto file = LookupHandleAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

int OpenFlags(DWORD access, DWORD creation)
{
    int flags = O_CLOEXEC;
    bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    flags |= write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: break;
    }
    return flags;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD creation, DWORD attributes, HANDLE)
{
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto location = ResolveForCall(path);
    if (!location)
        return INVALID_HANDLE_VALUE;
    const char* host = location->hostPath.c_str();
    struct stat info;
    bool existed = stat(host, &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    bool writes = (access & GENERIC_WRITE) || creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
    if (existed && writes && !(info.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);  // read-only files are not written over
        return INVALID_HANDLE_VALUE;
    }
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = open(host, OpenFlags(access, creation), mode);
    if (fd < 0) {
        SetLastError(errno == ENOENT && creation != OPEN_EXISTING && creation != TRUNCATE_EXISTING
                         ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!existed && (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        StoreExtraAttributes(location->hostPath, attributes);
    // Win32 reports an already existing file this way even on success.
    SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : 0);
    return RegisterHandle(std::make_shared<FileObject>(fd));
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD size, DWORD* done, void*)
{
    if (done)
        *done = 0;
    auto file = FileOf(handle);
    if (!file)
        return FALSE;
    DWORD total = 0;
    while (total < size) {
        ssize_t n = read(file->Fd(), static_cast<char*>(buffer) + total, size - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(ErrorFromErrno(errno));
            if (done)
                *done = total;
            return FALSE;
        }
        if (n == 0)
            break;
        total += DWORD(n);
    }
    if (done)
        *done = total;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD size, DWORD* done, void*)
{
    if (done)
        *done = 0;
    auto file = FileOf(handle);
    if (!file)
        return FALSE;
    DWORD total = 0;
    while (total < size) {
        ssize_t n = write(file->Fd(), static_cast<const char*>(buffer) + total, size - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            SetLastError(n < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
            if (done)
                *done = total;
            return FALSE;
        }
        total += DWORD(n);
    }
    if (done)
        *done = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method)
{
    auto file = FileOf(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    int64_t offset = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                                  : int64_t(distance);
    int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
    off_t position = lseek(file->Fd(), off_t(offset), whence);
    if (position < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // before the start of the file
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = LONG(uint64_t(position) >> 32);
    else if (uint64_t(position) > 0xFFFFFFFEu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(0);
    return DWORD(position);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh)
{
    auto file = FileOf(handle);
    struct stat info;
    if (!file || fstat(file->Fd(), &info) != 0)
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = DWORD(uint64_t(info.st_size) >> 32);
    SetLastError(0);
    return DWORD(info.st_size);
}

BOOL SetEndOfFile(HANDLE handle)
{
    auto file = FileOf(handle);
    if (!file)
        return FALSE;
    off_t position = lseek(file->Fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->Fd(), position) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    auto file = FileOf(handle);
    if (!file)
        return FALSE;
    if (fsync(file->Fd()) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    auto file = FileOf(handle);
    struct stat info;
    if (!file || fstat(file->Fd(), &info) != 0)
        return FALSE;
    if (creation)
        *creation = FileTimeFromUnix(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    if (lastAccess)
        *lastAccess = FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    if (lastWrite)
        *lastWrite = FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return TRUE;
}

#include "platform/fs/file_replacement.h"

#include "platform/system/last_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// A name already ends in at most NAME_MAX (255) bytes; the temporary one adds a dot, a tag and
// the unique suffix, so the part of the target's name it keeps is shortened.
constexpr size_t kKeptNameBytes = 200;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A leading dot keeps the file out of folder listings while it is being written.
std::string TemporaryTemplate(const std::string& target)
{
    const std::string folder = FolderOf(target);
    return (folder == "/" ? "" : folder) + "/." + NameOf(target).substr(0, kKeptNameBytes) + ".saving-XXXXXX";
}

// The umask cannot be read without setting it (which would race with other threads), but the
// kernel reports it in the process status.
mode_t ProcessUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

mode_t FinalMode(const std::string& target, unsigned newFileMode)
{
    struct stat info;
    if (lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return mode_t(newFileMode) & ~ProcessUmask() & 07777;
}

bool WriteWhole(int fd, const void* data, size_t size, int64_t offset)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = offset < 0 ? write(fd, bytes, size) : pwrite(fd, bytes, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= size_t(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

// Makes the rename itself survive a power cut.
void SyncFolder(const std::string& target)
{
    const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

}  // namespace

FileReplacement::FileReplacement(std::string targetPath, unsigned newFileMode)
    : targetPath_(std::move(targetPath)), newFileMode_(newFileMode)
{
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Fail(int error)
{
    SetLastError(ErrorFromErrno(error));
    failed_ = true;
    return false;
}

bool FileReplacement::Open()
{
    Discard();
    failed_ = false;
    if (targetPath_.empty() || targetPath_.back() == '/') return Fail(EISDIR);
    std::string name = TemporaryTemplate(targetPath_);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // Exclusive creation with mode 0600: a file or link planted at the name makes it fail.
    fd_ = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(errno);
    temporaryPath_ = buffer.data();
    return true;
}

bool FileReplacement::Write(const void* data, size_t size)
{
    if (fd_ < 0) return Fail(EBADF);
    return WriteWhole(fd_, data, size, -1) || Fail(errno);
}

bool FileReplacement::WriteAt(uint64_t offset, const void* data, size_t size)
{
    if (fd_ < 0) return Fail(EBADF);
    if (offset > uint64_t(INT64_MAX)) return Fail(EINVAL);
    return WriteWhole(fd_, data, size, int64_t(offset)) || Fail(errno);
}

bool FileReplacement::Commit()
{
    if (fd_ < 0) return Fail(EBADF);
    if (!failed_ && fchmod(fd_, FinalMode(targetPath_, newFileMode_)) != 0) Fail(errno);
    if (!failed_ && fsync(fd_) != 0) Fail(errno);
    const int closed = close(fd_);
    fd_ = -1;
    if (!failed_ && closed != 0) Fail(errno);
    if (!failed_ && rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) Fail(errno);
    if (failed_) {
        Discard();
        return false;
    }
    temporaryPath_.clear();
    SyncFolder(targetPath_);
    return true;
}

void FileReplacement::Discard()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

bool ReplaceFileContents(const std::string& targetPath, std::span<const std::span<const uint8_t>> parts,
                         unsigned newFileMode)
{
    FileReplacement file(targetPath, newFileMode);
    if (!file.Open()) return false;
    for (const auto& part : parts)
        if (!file.Write(part.data(), part.size())) return false;
    return file.Commit();
}

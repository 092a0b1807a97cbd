#include "net/clip_stream.h"

#include "platform/fs/mount_table.h"

#include <optional>

bool ClipStream::OpenFile(const std::string& path)
{
    Close();
    kind_ = KIND_LOCAL_FILE;
    const std::optional<std::string> host = HostPathOfFile(std::string_view(path));
    file_ = host ? std::fopen(host->c_str(), "rb") : nullptr;
    if (!file_ || fseeko(file_, 0, SEEK_END) != 0 || (size_ = ftello(file_)) < 0 || fseeko(file_, 0, SEEK_SET) != 0) {
        error_ = true;
        size_ = 0;
        return false;
    }
    path_ = *host;
    return true;
}

void ClipStream::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    kind_ = KIND_NONE;
    error_ = false;
    path_.clear();
    size_ = 0;
    position_ = 0;
}

size_t ClipStream::Read(void* destination, size_t length)
{
    if (Error() || !file_)
        return 0;
    const size_t got = std::fread(destination, 1, length, file_);
    position_ += int64_t(got);
    if (got != length)
        error_ = true;
    return got;
}

bool ClipStream::ReadAt(int64_t offset, void* destination, size_t length)
{
    return Seek(offset, SEEK_FROM_START) == offset && Read(destination, length) == length;
}

int64_t ClipStream::Seek(int64_t offset, Origin origin)
{
    if (Error())
        return -1;
    int64_t target = offset;
    if (origin == SEEK_FROM_CURRENT)
        target += position_;
    else if (origin == SEEK_FROM_END)
        target += size_;
    if (target < 0 || target > size_ || fseeko(file_, target, SEEK_SET) != 0) {
        error_ = true;
        return -1;
    }
    position_ = target;
    return position_;
}

int64_t ClipStream::Tell() const
{
    return Error() ? -1 : position_;
}

/*
 * Implements ClipStream over either a C FILE or a shared RemoteFile, keeping its own size and
 * position so that a seek on a remote stream does no I/O until the next read. Each Open first
 * calls Close, which resets kind, size, position and the error flag. After any failed read or
 * seek, Read returns 0 and Seek and Tell return -1 until the stream is opened again. A remote read
 * waits in RemoteFile::Read while the missing blocks are fetched.
 */
#include "net/clip_stream.h"

#include "net/remote_file.h"
#include "platform/fs/mount_table.h"

#include <algorithm>
#include <optional>

bool ClipStream::OpenFile(const std::string& path)
{
    Close();
    kind_ = KIND_LOCAL_FILE;
    const std::optional<std::string> host = HostPathOfFile(std::string_view(path));
    file_ = host ? std::fopen(host->c_str(), "rb") : nullptr;
    // The size comes from seeking to the end and telling, then seeking back to the start; if any
    // step fails the stream keeps its local kind but is in error with size 0.
    if (!file_ || fseeko(file_, 0, SEEK_END) != 0 || (size_ = ftello(file_)) < 0 || fseeko(file_, 0, SEEK_SET) != 0) {
        error_ = true;
        size_ = 0;
        return false;
    }
    return true;
}

bool ClipStream::OpenRemote(std::shared_ptr<RemoteFile> remote)
{
    Close();
    kind_ = KIND_WEB_ADDRESS;
    remote_ = std::move(remote);
    // A null remote leaves the kind set, so the failure shows through error_ just as a failed
    // local open does.
    if (!remote_) {
        error_ = true;
        return false;
    }
    // The size is read once here; a RemoteFile knows its size from its first answer in Open.
    size_ = remote_->Size();
    return true;
}

void ClipStream::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    remote_.reset();
    kind_ = KIND_NONE;
    error_ = false;
    size_ = 0;
    position_ = 0;
}

size_t ClipStream::Read(void* destination, size_t length)
{
    if (Error() || (!file_ && !remote_))
        return 0;
    if (remote_) {
        // Only the bytes the file holds; a block that cannot be had reads nothing.
        const size_t wanted = size_t(std::min<int64_t>(int64_t(length), size_ - position_));
        if (!remote_->Read(position_, destination, wanted)) {
            error_ = true;
            return 0;
        }
        position_ += int64_t(wanted);
        // A read past the end is shortened and flagged like a short local read: at position 990 of
        // 1000, asking for 20 reads 10, returns 10 and sets the error flag.
        if (wanted != length) error_ = true;
        return wanted;
    }
    const size_t got = std::fread(destination, 1, length, file_);
    position_ += int64_t(got);
    if (got != length)
        error_ = true;
    return got;
}

bool ClipStream::ReadAt(int64_t offset, void* destination, size_t length)
{
    // Seek returns the offset only on success, and the && keeps a failed seek from reading
    // anything.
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
    // The position may equal the size (at the end) but not exceed it; for a remote stream only
    // these bounds are checked.
    if (target < 0 || target > size_ || (file_ && fseeko(file_, target, SEEK_SET) != 0)) {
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

// The byte source of the AVI and QuickTime readers: a local file, or a file on a web server read
// in range blocks (see RemoteFile). Any failed read or seek sets the error flag, which stays set
// until the stream is opened again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class RemoteFile;

class ClipStream {
public:
    enum Kind : uint8_t { KIND_NONE = 0, KIND_LOCAL_FILE = 1, KIND_WEB_ADDRESS = 2 };
    enum Origin { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

    ClipStream() = default;
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;
    ~ClipStream() { Close(); }

    // Opens a local file for reading: a device path (from a backslash) through the device's
    // mount table, any other UTF-8 path as a host path. False (and the error flag) when it
    // cannot be opened.
    bool OpenFile(const std::string& path);
    // Reads a file on a web server, shared with whoever else holds it (the background download).
    bool OpenRemote(std::shared_ptr<RemoteFile> remote);
    void Close();

    // Reads up to length bytes at the current position; a short read sets the error flag.
    size_t Read(void* destination, size_t length);
    // Reads exactly length bytes at offset, leaving the position after them.
    bool ReadAt(int64_t offset, void* destination, size_t length);

    // The new position, or -1 (and the error flag) for a position outside 0..size.
    int64_t Seek(int64_t offset, Origin origin);
    int64_t Tell() const;
    int64_t Size() const { return size_; }
    bool AtEnd() const { return kind_ != KIND_NONE && position_ == size_; }
    // True for a stream that is closed.
    bool Error() const { return kind_ == KIND_NONE || error_; }

    Kind GetKind() const { return kind_; }

private:
    Kind kind_ = KIND_NONE;
    bool error_ = false;
    std::FILE* file_ = nullptr;
    std::shared_ptr<RemoteFile> remote_;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

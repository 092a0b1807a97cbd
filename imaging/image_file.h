// The open file a reader decodes from. Readers see only this interface, so the same reader runs
// over a file on the device, over bytes in memory (fuzzing, tests) or over a stream.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ImageFile {
public:
    virtual ~ImageFile() = default;
    // Reads up to `bytes` bytes; returns how many were read (fewer at the end or on an error).
    virtual size_t Read(void* buffer, size_t bytes) = 0;
    // Moves to an absolute position; a position past the end is allowed (reads then return 0).
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t Size() const = 0;

    bool Skip(int64_t bytes) { return Seek(Tell() + bytes); }
};

// Opens an existing regular file for reading; null when it cannot be opened. A path starting
// with a backslash is a device path, found through the device's mount table as every file of
// the program is (the image list, albums); any other is a host path, as the tool and the tests
// name files.
std::unique_ptr<ImageFile> OpenImageFile(const WCHAR* path);
// The host file a path names under that rule; empty for a device path the device cannot hold.
std::string ImageHostPath(const WCHAR* path);

// Bytes in memory seen as a file; the bytes must outlive the object.
class MemoryImageFile final : public ImageFile {
public:
    explicit MemoryImageFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Read(void* buffer, size_t bytes) override;
    bool Seek(int64_t position) override;
    int64_t Tell() const override { return position_; }
    int64_t Size() const override { return int64_t(bytes_.size()); }

private:
    std::span<const uint8_t> bytes_;
    int64_t position_ = 0;
};

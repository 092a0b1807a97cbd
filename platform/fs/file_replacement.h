// Saving a file so that no moment of the save can lose the old version or leave half a new one.
//
// The new content goes into a temporary file created exclusively (mode 0600, never through a
// link) in the target's own folder, so the final rename stays on one file system. Only when
// every write and the flush to the disk succeeded is it renamed over the target; any failure
// removes the temporary file and leaves the target exactly as it was. The target itself is
// replaced, never written through: a link standing at its name is replaced, not followed.
//
// Paths are host paths (UTF-8). Failures set the calling thread's last error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class FileReplacement {
public:
    // `newFileMode` is the permission of a file that did not exist before (less the process's
    // umask); a file that existed keeps its own.
    explicit FileReplacement(std::string targetPath, unsigned newFileMode = 0666);
    ~FileReplacement();  // an uncommitted temporary file is removed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file; false when the folder does not allow it.
    bool Open();
    // Appends; a failed write makes the whole replacement fail at Commit.
    bool Write(const void* data, size_t size);
    // Writes over bytes already written (a header whose sizes are known only at the end).
    bool WriteAt(uint64_t offset, const void* data, size_t size);
    // Flushes the data to the disk and renames the temporary file over the target. False, with
    // the temporary file gone and the target untouched, when anything failed on the way.
    bool Commit();
    // Gives up: the temporary file is removed, the target untouched.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& TemporaryPath() const { return temporaryPath_; }

private:
    bool Fail(int error);

    std::string targetPath_;
    std::string temporaryPath_;
    unsigned newFileMode_;
    int fd_ = -1;
    bool failed_ = false;
};

// Writes `parts` one after the other as the new content of `targetPath` (see above).
bool ReplaceFileContents(const std::string& targetPath, std::span<const std::span<const uint8_t>> parts,
                         unsigned newFileMode = 0666);

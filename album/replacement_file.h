// Saving an album without ever losing the one that was there: the new content goes to a
// temporary file beside it, which replaces the old file only once every byte was written and
// flushed. Anything failing on the way leaves the old album as it was.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <string>
#include <string_view>

class ReplacementFile {
public:
    explicit ReplacementFile(std::u16string_view target) : target_(target) {}
    ~ReplacementFile();  // an uncommitted temporary file is removed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file in the target's folder; false when the folder does not allow it.
    bool Open();
    // Appends; false (and Commit fails) when not every byte went out.
    bool Write(const void* bytes, size_t count);
    // Flushes and puts the temporary file in the target's place. False when anything failed.
    bool Commit();

private:
    void Discard();

    std::u16string target_;
    std::u16string temporary_;
    HANDLE file_ = nullptr;
    bool failed_ = false;
};

/*
 * Writes a file under a temporary name in the target's folder and puts it in the target's place on
 * Commit. The calls must come in order: Open, any number of Write calls, then Commit. A failed
 * Write sets failed_, which makes Commit discard the temporary file. Discard, also run by the
 * destructor, closes the handle and deletes the temporary file unless Commit cleared its name.
 */
#include "album/replacement_file.h"

#include "platform/fs/file_api.h"

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Open()
{
    const size_t slash = target_.rfind(u'\\');
    // The folder keeps its trailing backslash; a target with no backslash uses the root folder.
    const std::u16string folder = slash == std::u16string::npos ? u"\\" : target_.substr(0, slash + 1);
    WCHAR name[MAX_PATH] = {};
    // Made exclusively: the name is ours alone.
    if (!GetTempFileNameW(folder.c_str(), u"mab", 0, name)) return false;
    temporary_ = name;
    // Reopens the empty file GetTempFileNameW created, shared with no one while writing.
    file_ = CreateFileW(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        file_ = nullptr;
        Discard();
        return false;
    }
    return true;
}

bool ReplacementFile::Write(const void* bytes, size_t count)
{
    DWORD done = 0;
    // A count above 32 bits fails instead of being cut, and after one failure every later write is
    // skipped.
    if (failed_ || !file_ || count > 0xFFFFFFFFu || !WriteFile(file_, bytes, DWORD(count), &done, nullptr) || done != count)
        failed_ = true;
    return !failed_;
}

bool ReplacementFile::Commit()
{
    if (!file_ || failed_ || !FlushFileBuffers(file_)) {
        Discard();
        return false;
    }
    const bool closed = CloseHandle(file_);
    file_ = nullptr;
    if (!closed) {
        Discard();
        return false;
    }
    if (GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // A read-only album is saved over all the same.
        SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(target_.c_str())) {
            Discard();
            return false;
        }
    }
    // Should the move fail now, the complete album stays under its temporary name.
    if (!MoveFileW(temporary_.c_str(), target_.c_str())) return false;
    // Cleared so the destructor's Discard leaves the moved file alone.
    temporary_.clear();
    return true;
}

void ReplacementFile::Discard()
{
    if (file_) CloseHandle(file_);
    file_ = nullptr;
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

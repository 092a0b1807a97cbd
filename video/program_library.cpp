#include "video/program_library.h"

#include "imaging/image_file.h"
#include "platform/fs/mount_table.h"

#include <new>

namespace {

// Far above any outside library's size: a larger file is not one of ours.
constexpr int64_t kMaxLibraryBytes = int64_t(64) << 20;

}  // namespace

std::u16string ProgramLibraryPath(const char16_t* name) { return ProgramFolderDevicePath() + u"\\" + name; }

bool ReadWholeFile(const std::u16string& path, int64_t maxBytes, std::vector<uint8_t>& bytes)
{
    const std::unique_ptr<ImageFile> file = OpenImageFile(path.c_str());
    if (!file || file->Size() <= 0 || file->Size() > maxBytes) return false;
    try {
        bytes.resize(size_t(file->Size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return file->Read(bytes.data(), bytes.size()) == bytes.size();
}

HMODULE LoadPrivateLibrary(const std::u16string& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxLibraryBytes, bytes)) return nullptr;
    return LoadLibraryFromMemory(bytes.data(), bytes.size(), path.c_str());
}

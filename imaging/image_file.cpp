#include "imaging/image_file.h"

#include "imaging/wide_text.h"
#include "platform/fs/mount_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr size_t kReadBufferBytes = size_t(1) << 18;

class HostImageFile final : public ImageFile {
public:
    HostImageFile(std::FILE* file, int64_t size) : file_(file), size_(size) {}
    ~HostImageFile() override { std::fclose(file_); }

    size_t Read(void* buffer, size_t bytes) override { return std::fread(buffer, 1, bytes, file_); }
    bool Seek(int64_t position) override
    {
        return position >= 0 && std::fseek(file_, long(position), SEEK_SET) == 0;
    }
    int64_t Tell() const override { return std::ftell(file_); }
    int64_t Size() const override { return size_; }

private:
    std::FILE* file_;
    int64_t size_;
};

}  // namespace

std::string ImageHostPath(const WCHAR* path)
{
    if (path[0] != u'\\') return WideToUtf8(path);
    return DevicePathToHost(path).value_or(std::string());
}

std::unique_ptr<ImageFile> OpenImageFile(const WCHAR* path)
{
    if (!path || !*path) return nullptr;
    const std::filesystem::path host = ImageHostPath(path);
    std::error_code error;
    if (host.empty() || !std::filesystem::is_regular_file(host, error)) return nullptr;
    const auto size = std::filesystem::file_size(host, error);
    if (error) return nullptr;
    std::FILE* file = std::fopen(host.c_str(), "rb");
    if (!file) return nullptr;
    // Readers ask for a row at a time; a large buffer turns that into few system calls.
    std::setvbuf(file, nullptr, _IOFBF, kReadBufferBytes);
    return std::make_unique<HostImageFile>(file, int64_t(size));
}

size_t MemoryImageFile::Read(void* buffer, size_t bytes)
{
    if (position_ >= int64_t(bytes_.size())) return 0;
    const size_t n = std::min(bytes, bytes_.size() - size_t(position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += int64_t(n);
    return n;
}

bool MemoryImageFile::Seek(int64_t position)
{
    if (position < 0) return false;
    position_ = position;
    return true;
}

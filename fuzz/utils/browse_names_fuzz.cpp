// Names reach the browser from the host's file system (any bytes) and from the name box (any
// text): both must list, check and build paths without crashing, and a path handed back must
// fit its buffer.
#include "platform/fs/mount_table.h"
#include "platform/system/wide_text.h"
#include "utils/browse_file.h"
#include "utils/browse_rules.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

void UsePrivateDevice()
{
    static const bool ready = [] {
        const auto root = std::filesystem::temp_directory_path() / ("nimbalo-fuzz-device-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "My Documents");
        SetDeviceRoot(root.string());
        SetStorageCardFolder(root.string() + "-card");
        return true;
    }();
    (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UsePrivateDevice();
    if (size == 0) return 0;
    const DWORD flags = DWORD(data[0]) | (DWORD(data[size - 1] & 1) << 8);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::u16string name = HostNameToWide(bytes);
    // The device's spelling of a host name survives a trip through UTF-8 unchanged.
    if (Utf8ToWide(WideToUtf8(name)) != name) __builtin_trap();
    if (Utf8ToWide(bytes).find(u'\xFFFD') == std::u16string::npos && WideToUtf8(name) != bytes) __builtin_trap();

    const Candidate candidate = CheckCandidate(u"\\My Documents", name, {u"bmp"}, flags);
    if (!candidate.refusal && candidate.path.size() >= size_t(MAX_PATH)) __builtin_trap();
    const StartPlace start = FindStartPlace(name);
    if (start.folder.empty() || start.folder[0] != u'\\') __builtin_trap();
    if (name.size() < size_t(MAX_PATH)) {
        WCHAR path[MAX_PATH] = {};
        std::copy(name.begin(), name.end(), path);
        ReplaceFileNameWithPattern(path);
        if (WideLength(path) >= size_t(MAX_PATH)) __builtin_trap();
    }
    return 0;
}

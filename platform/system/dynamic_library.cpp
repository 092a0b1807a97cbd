#include "platform/system/dynamic_library.h"
#include "platform/fs/mount_table.h"
#include "platform/system/last_error.h"
#include "platform/system/wide_text.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace {

// The host file of each handle (for GetModuleFileNameW) and how often it was loaded, since
// loading a library twice gives the same handle.
struct Loaded {
    std::string file;
    int count = 0;
    // The anonymous file of a library loaded from memory, open while it is loaded: the loader
    // knows the library by this descriptor's name, which must not name another one meanwhile.
    int memoryFile = -1;
};
std::mutex lock;
std::unordered_map<void*, Loaded>& LoadedFiles()
{
    static std::unordered_map<void*, Loaded> files;
    return files;
}

bool IsBareName(std::u16string_view name)
{
    return name.find_first_of(u"\\/") == std::u16string_view::npos;
}

std::string HostFileFor(std::u16string_view name)
{
    if (IsBareName(name)) {
        std::string file = WideToUtf8(name);
        if (file.size() > 4 && EqualNoCase(name.substr(name.size() - 4), u".dll"))
            file = "lib" + file.substr(0, file.size() - 4) + ".so";
        return ProgramFolderHostPath() + "/" + file;
    }
    auto host = DevicePathToHost(name);
    return host ? *host : std::string();
}

void CopyOut(const std::u16string& text, LPWSTR out, DWORD capacity, DWORD* length)
{
    *length = DWORD(std::min<size_t>(text.size(), capacity ? capacity - 1 : 0));
    if (!out || capacity == 0)
        return;
    std::copy_n(text.begin(), *length, out);
    out[*length] = 0;
    if (text.size() >= capacity)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
}

HMODULE Remember(void* handle, const std::string& file, int memoryFile = -1)
{
    std::lock_guard guard(lock);
    Loaded& loaded = LoadedFiles()[handle];
    loaded.file = file;
    ++loaded.count;
    if (memoryFile >= 0)
        loaded.memoryFile = memoryFile;
    return static_cast<HMODULE>(handle);
}

// The sanitised build keeps a library mapped after FreeLibrary: the leak checker finds its roots in
// the globals of every loaded library, and an unloaded one would turn the one-time allocations of the
// libraries it pulled in (FFmpeg's among them) into leaks without a stack.
#ifdef NIMBALO_KEEP_LIBRARIES_MAPPED
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#endif

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string file = HostFileFor(std::u16string_view(name, WideLength(name)));
    void* handle = file.empty() ? nullptr : dlopen(file.c_str(), kOpenFlags);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return Remember(handle, file);
}

HMODULE LoadLibraryFromMemory(const void* bytes, size_t size, LPCWSTR name)
{
    if (!bytes || size == 0 || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int fd = memfd_create("nimbalo-library", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const auto* at = static_cast<const char*>(bytes);
    size_t left = size;
    while (left > 0) {
        const ssize_t written = write(fd, at, left);
        if (written <= 0)
            break;
        at += written;
        left -= size_t(written);
    }
    void* handle = nullptr;
    if (left == 0 && fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) == 0)
        handle = dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), kOpenFlags);
    if (!handle) {
        close(fd);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return Remember(handle, HostFileFor(std::u16string_view(name, WideLength(name))), fd);
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* symbol = dlsym(module, name);
    if (!symbol)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(symbol);
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GetProcAddress(module, WideToUtf8(std::u16string_view(name, WideLength(name))).c_str());
}

BOOL FreeLibrary(HMODULE module)
{
    {
        std::lock_guard guard(lock);
        auto it = LoadedFiles().find(module);
        if (it == LoadedFiles().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->second.count == 0) {
            if (it->second.memoryFile >= 0)
                close(it->second.memoryFile);
            LoadedFiles().erase(it);
        }
    }
    return dlclose(module) == 0 ? TRUE : FALSE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD capacity)
{
    std::string file;
    if (!module) {
        std::error_code error;
        file = std::filesystem::read_symlink("/proc/self/exe", error).string();
    } else {
        std::lock_guard guard(lock);
        auto it = LoadedFiles().find(module);
        if (it == LoadedFiles().end()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        file = it->second.file;
    }
    DWORD length = 0;
    CopyOut(HostPathToDevicePath(file), out, capacity, &length);
    return length;
}

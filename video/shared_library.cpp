#include "video/shared_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::string SharedLibrary::PathFor(const std::string& dll_name)
{
    std::string stem = dll_name;
    const std::string suffix = ".dll";
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
    return (ProgramFolder() / ("lib" + stem + ".so")).string();
}

bool SharedLibrary::Load(const std::string& dll_name)
{
    Unload();
    handle_ = dlopen(PathFor(dll_name).c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void SharedLibrary::Unload()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

// Libraries the program loads by name at run time. A name such as "codecs.dll" means the file
// libcodecs.so in the program's own folder, loaded by that full path so that no copy elsewhere
// on the search path can stand in for it.
#pragma once

#include <string>

class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary() { Unload(); }

    bool Load(const std::string& dll_name);
    void* Symbol(const char* name) const;
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    // "x.dll" -> "<program folder>/libx.so".
    static std::string PathFor(const std::string& dll_name);

private:
    void* handle_ = nullptr;
};

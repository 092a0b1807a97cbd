// Libraries loaded by name at run time.
//
// "x.dll" given bare is the host's "libx.so" in the program's folder; a device path names the
// file itself (in the program's folder "\Program Files\Nimbalo\x.dll" is again "libx.so"). A
// missing library or export is a quiet failure (null, with the last error set).
#pragma once

#include "platform/win_types.h"

using HMODULE = HINSTANCE;
using FARPROC = void (*)();

HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddress(HMODULE module, const char* name);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
BOOL FreeLibrary(HMODULE module);

// Loads a library from bytes held in memory, through an anonymous file sealed against change
// before it is mapped: no other process can swap what was checked, and nothing is left on disk.
// `name` is what GetModuleFileNameW reports for it. FreeLibrary frees it as any other.
HMODULE LoadLibraryFromMemory(const void* bytes, size_t size, LPCWSTR name);

// The device path of a loaded library, or of the program itself for a null module.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD capacity);

// Binds an export to a typed function pointer: auto init = GetProcAs<int (*)(int)>(lib, "init").
template <typename Function>
Function GetProcAs(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(GetProcAddress(module, name));
}

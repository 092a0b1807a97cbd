// The registry: a hierarchy of keys holding named, typed values, kept across runs.
//
// Everything lives in one human-readable file, $XDG_CONFIG_HOME/nimbalo/registry.txt. Changes
// made through a key are written when the key is closed (or flushed): under a lock file, the
// current file is read again, the changes are applied to it, and the result is written to a
// temporary file that is then renamed over the old one. So a crash never leaves a half-written
// file, and two copies of the program may share it: what one writes, the other sees at its next
// open of a key. Key and value names are matched ignoring case.
#pragma once

#include "platform/system/last_error.h"
#include "platform/win_types.h"

#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Creates the key and any missing keys above it, or opens it when it exists.
LONG RegCreateKeyEx(HKEY parent, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                    void* security, HKEY* result, DWORD* disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LONG RegOpenKeyEx(HKEY parent, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
// A null or empty name is the key's default value. With data null, only the type and size are
// answered; a buffer too small gets ERROR_MORE_DATA and the size needed.
LONG RegQueryValueEx(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Strings (REG_SZ) are UTF-16 and their size includes the terminating zero.
LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Writes the key's pending changes to the file. ERROR_WRITE_FAULT when the file could not be
// written (a full disk, say): the old file stays as it was and the changes stay pending.
LONG RegFlushKey(HKEY key);
// Flushes, then closes. A failed write is reported, and the key is closed all the same.
LONG RegCloseKey(HKEY key);

// The registry file in use (a host path), and a way to use another one. Changing the file drops
// whatever was read from the old one; changes not yet written are written to the old one first.
std::string RegistryFilePath();
void UseRegistryFile(const std::string& hostPath);

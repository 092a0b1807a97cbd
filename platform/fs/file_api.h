// Files and folders of the device, addressed by device paths (see mount_table.h).
//
// Handles are kernel handles: close them with CloseHandle (searches with FindClose). Failures
// set the calling thread's last error. Sharing modes are accepted and not enforced, so an open
// never fails because another part of the program has the file open.
#pragma once

#include "platform/system/clock.h"
#include "platform/system/kernel_object.h"
#include "platform/system/last_error.h"
#include "platform/win_types.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x0004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x0020;
constexpr DWORD FILE_ATTRIBUTE_INROM = 0x0040;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x0400;  // a symbolic link (what it names is described)
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x0100;  // on the device: the folder is a storage card
constexpr DWORD FILE_ATTRIBUTE_STORAGE_CARD = FILE_ATTRIBUTE_TEMPORARY;
constexpr DWORD FILE_ATTRIBUTE_ROMMODULE = 0x2000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};

// Opens or creates a file. Folders cannot be opened. With CREATE_ALWAYS an existing file is
// replaced in place (its attributes are kept unless new ones are given).
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD creation, DWORD attributes,
                   HANDLE templateFile);
// Short counts are normal at the end of a file; `done` says how much was moved.
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* done, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* done, void* overlapped);
// Returns the new position's low 32 bits (and the high ones through `distanceHigh`).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

DWORD GetFileAttributesW(LPCWSTR path);
// Read-only is the owner's write permission; hidden and system are kept beside the file where
// the host's file system allows it (names starting with "." always count as hidden).
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// Deleting and moving refuse read-only files (ERROR_ACCESS_DENIED) and anything whose folder
// lies, after following links, outside its mount, or in a mount that allows no deletion.
BOOL DeleteFileW(LPCWSTR path);
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);  // fails when `to` exists
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
BOOL RemoveDirectoryW(LPCWSTR path);  // the folder must be empty

// "folder\pattern": "*" and "?" match ignoring case, "*.*" also matches names without a dot.
// "." and ".." are not listed. Results come sorted by name, ignoring case.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
// FindExSearchLimitToDirectories lists folders only, without looking at the files beside them.
enum FINDEX_INFO_LEVELS { FindExInfoStandard = 0 };
enum FINDEX_SEARCH_OPS { FindExSearchNameMatch = 0, FindExSearchLimitToDirectories = 1 };
HANDLE FindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, WIN32_FIND_DATAW* data, FINDEX_SEARCH_OPS search,
                        void* filter, DWORD flags);
BOOL FindClose(HANDLE search);

struct ULARGE_INTEGER {
    uint64_t QuadPart;
};
BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total, ULARGE_INTEGER* totalFree);

// "\Temp\".
DWORD GetTempPathW(DWORD capacity, LPWSTR out);
// Makes "<folder>\<prefix up to 3 characters><hex number>.tmp". With `unique` 0 a number is
// chosen and the file is created empty, so the name is the caller's; otherwise only the name is
// made. Returns the number used, 0 on failure.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out);

// What the shell knows of a file: its system icon (an index into the system image lists) and
// its type name, chosen by extension. With SHGFI_USEFILEATTRIBUTES the file is not looked at:
// the attributes given and the path's extension decide.
#pragma once

#include "platform/win_types.h"

struct SHFILEINFO {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
};

constexpr UINT SHGFI_LARGEICON = 0x0000;
constexpr UINT SHGFI_SMALLICON = 0x0001;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x0010;
constexpr UINT SHGFI_DISPLAYNAME = 0x0200;
constexpr UINT SHGFI_TYPENAME = 0x0400;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;

// Fills what `flags` asks for. With SHGFI_SYSICONINDEX returns the system image list (small
// with SHGFI_SMALLICON) as a number, otherwise nonzero; 0 when the file cannot be found
// (without SHGFI_USEFILEATTRIBUTES) or nothing was asked.
uintptr_t SHGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFO* info, UINT infoSize, UINT flags);

// The program's own open and save browser: a full-screen dialog that shows one folder at a
// time, goes up, jumps through a folder tree, takes a typed name or a tapped entry, and checks
// the result against the caller's rules before handing back a full path (or, where allowed, a
// wildcard pattern).
#pragma once

#include "platform/win_types.h"

constexpr DWORD BROWSE_MUST_EXIST = 0x001;  // the chosen path must exist (else message 416)
constexpr DWORD BROWSE_FILE_ONLY = 0x002;   // it must be an existing file, not a folder (else 415)
constexpr DWORD BROWSE_SAVE = 0x004;        // the default extension is enforced, overwriting confirmed
constexpr DWORD BROWSE_FOLDER = 0x008;      // only folders are listed; the current folder is the result
constexpr DWORD BROWSE_NEED_NAME = 0x010;   // the confirm button works only while a name is typed
constexpr DWORD BROWSE_WILDCARDS = 0x020;   // "*" and "?" may be in the name (else message 472)
constexpr DWORD BROWSE_SHOW_ALL = 0x040;    // hidden files and system libraries are listed too
constexpr DWORD BROWSE_STAR_NAME = 0x080;   // with wildcards: the name box starts at "*.*"
constexpr DWORD BROWSE_KEEP_SIP = 0x100;    // the input panel is not lowered when the browser opens

// Returns 1 when the user confirmed; `path` (MAX_PATH characters) then holds the result.
// `extensions` lists extensions without the dot, each ended by a zero, the list by an empty one
// ("mab\0jpg\0\0"); absent or empty lists every file, and in save mode the first is the default
// extension. A null title or confirm text keeps the template's. A `path` naming an existing file
// has its name replaced by "*.*" before the browser opens, even if the user then cancels.
BOOL BrowseFile(HINSTANCE instance, HWND owner, WCHAR* path, const WCHAR* extensions, const WCHAR* title,
                const WCHAR* confirmText, DWORD flags);

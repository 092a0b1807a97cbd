// The browser's rules, apart from its windows: where it starts, which entries it lists, how a
// typed name becomes the result, and how sizes read.
#pragma once

#include "platform/fs/file_api.h"

#include <string>
#include <string_view>
#include <vector>

// "mab\0jpg\0\0" → {"mab", "jpg"}; null → none.
std::vector<std::u16string> ParseExtensionList(const WCHAR* list);

struct StartPlace {
    std::u16string folder;  // no trailing "\" except the root "\"
    std::u16string name;    // the name proposed in the name box, if any
};

// From the caller's path (from the root): its folder when it names one, the folder of the file
// or of a name that does not exist yet (with that name proposed), otherwise "\My Documents"
// (or "\").
StartPlace FindStartPlace(std::u16string_view callerPath);

// A caller's path that names an existing file becomes its folder with "*.*".
void ReplaceFileNameWithPattern(WCHAR* path);

// Whether a folder entry is listed: never "." or ".."; unless BROWSE_SHOW_ALL never hidden ones
// nor system libraries (".dll", ".cpl", ".drv"); folders always; files not in folder mode, and
// with an extension list only those whose extension is in it.
bool IsListed(const WIN32_FIND_DATAW& entry, const std::vector<std::u16string>& extensions, DWORD flags);

// The folder one level up: "\My Documents\a" → "\My Documents", "\My Documents" → "\".
std::u16string ParentFolder(std::u16string_view folder);

struct Candidate {
    std::u16string path;
    UINT refusal = 0;              // the message that refuses it, 0 when it is acceptable
    bool confirmOverwrite = false; // save mode over an existing file
};

// Builds the result of the confirm command from the folder and the name box and checks it
// against the caller's rules, in this order: a path that does not fit (416), wildcards (472),
// existence (416), a file (415); in save mode it then takes the default extension.
Candidate CheckCandidate(std::u16string_view folder, std::u16string_view name,
                         const std::vector<std::u16string>& extensions, DWORD flags);

// The size column: empty for folders, else whole kilobytes, and "1K" for anything under one.
std::u16string SizeText(DWORD size, bool folder);

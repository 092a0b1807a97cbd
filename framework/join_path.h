// The path join used wherever a name is made absolute: an entry's path or sound against its
// album's folder, a folder in the open-file browser.
#pragma once

#include <string>
#include <string_view>

// A name that starts with "\" is already absolute and is the result; otherwise the folder, a
// "\" unless the folder is empty or ends with one, then the name.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);
// The folder that holds `path`: "\" for a name at the root, empty for a bare name.
std::u16string FolderOfPath(std::u16string_view path);

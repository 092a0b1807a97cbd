// Numbered file names that never overwrite anything: the first free number of a pattern is
// taken by creating its file, so that no other save can take the same name meanwhile.
#pragma once

#include <string>
#include <string_view>

constexpr unsigned kUniqueFileNameLimit = 999;

// `pattern` holds one number conversion ("\My Documents\sshot%03u.bmp"). The first name for
// 1 … 999 that no file or folder has is created empty and returned; the caller writes over it
// (or deletes it when that fails). Empty when every number is taken or the folder refuses new
// files (full, read-only, missing).
std::u16string UniqueFileName(std::u16string_view pattern);

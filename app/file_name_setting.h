// The `FileName` setting under "Software\Quorvane\Nimbalo\Options": the file the program opens
// at start, and how a second copy hands its file to the running one.
#pragma once

#include <string>

constexpr const char16_t* kDefaultFileName = u"\\My Documents\\*.*";

// Writes `path` unless it ends in the exact suffix ".url" (links are opened, never remembered).
void WriteFileNameSetting(const std::u16string& path);
// The stored value, or the default "\My Documents\*.*" when it is missing or unreadable.
std::u16string ReadFileNameSetting();

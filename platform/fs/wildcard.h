// File-name patterns of the device: "*" any run of characters, "?" any one, letters matched
// ignoring case; a pattern ending in ".*" also matches names that have no dot at all.
#pragma once

#include <string_view>

bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name);
bool HasWildcards(std::u16string_view pattern);

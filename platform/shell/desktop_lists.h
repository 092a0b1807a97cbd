// The user's desktop files as lines of text, read and edited in memory: the MIME types a desktop
// entry lists, and the default programs of mimeapps.list. Keys and section names are matched
// with the blanks the format allows around them; every line the program does not change stays
// as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string> SplitLines(std::string_view text);

// The value of the first "KEY=value" line of the lines, or empty.
std::string KeyValue(const std::vector<std::string>& lines, std::string_view key);

// The items of a ";"-separated list, without empty ones.
std::vector<std::string> SplitList(std::string_view value);
std::string JoinList(const std::vector<std::string>& items);

// Puts `program` first in the default list of each of `types` in the "[Default Applications]"
// section (made when missing), or takes it out of them; a list left empty goes with its line.
void UpdateDefaultPrograms(std::vector<std::string>& lines, const std::vector<std::string>& types,
                           const std::string& program, bool add);

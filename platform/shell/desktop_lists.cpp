#include "platform/shell/desktop_lists.h"

#include <algorithm>

namespace {

constexpr std::string_view kDefaultsSection = "[Default Applications]";

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsSection(const std::string& line) { return !Trimmed(line).empty() && Trimmed(line).front() == '['; }

// The value when the line is "key=value" (blanks around "=" allowed), else false.
bool ValueOf(const std::string& line, std::string_view key, std::string_view* value)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos || Trimmed(std::string_view(line).substr(0, equals)) != key) return false;
    *value = Trimmed(std::string_view(line).substr(equals + 1));
    return true;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::string KeyValue(const std::vector<std::string>& lines, std::string_view key)
{
    std::string_view value;
    for (const std::string& line : lines)
        if (ValueOf(line, key, &value)) return std::string(value);
    return {};
}

std::vector<std::string> SplitList(std::string_view value)
{
    std::vector<std::string> items;
    while (!value.empty()) {
        const size_t end = std::min(value.find(';'), value.size());
        const std::string_view item = Trimmed(value.substr(0, end));
        if (!item.empty()) items.emplace_back(item);
        value.remove_prefix(std::min(end + 1, value.size()));
    }
    return items;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string value;
    for (const std::string& item : items) value += item + ";";
    return value;
}

void UpdateDefaultPrograms(std::vector<std::string>& lines, const std::vector<std::string>& types,
                           const std::string& program, bool add)
{
    // A file may hold the section, or a type's line, more than once: the program goes from every
    // list and, when added, comes first in the first list of the type (a new line in the first
    // section when there is none).
    std::vector<bool> placed(types.size(), !add);
    bool sectionSeen = false;
    auto edit = [&](size_t start) {
        size_t end = start;
        while (end < lines.size() && !IsSection(lines[end])) ++end;
        for (size_t t = 0; t < types.size(); ++t) {
            std::string_view value;
            for (size_t at = start; at < end;) {
                if (!ValueOf(lines[at], types[t], &value)) {
                    ++at;
                    continue;
                }
                std::vector<std::string> programs = SplitList(value);
                programs.erase(std::remove(programs.begin(), programs.end(), program), programs.end());
                if (!placed[t]) programs.insert(programs.begin(), program);
                placed[t] = true;
                if (programs.empty()) {
                    lines.erase(lines.begin() + long(at));
                    --end;
                } else {
                    lines[at++] = types[t] + "=" + JoinList(programs);
                }
            }
            if (!placed[t] && !sectionSeen) {
                lines.insert(lines.begin() + long(end++), types[t] + "=" + program + ";");
                placed[t] = true;
            }
        }
        sectionSeen = true;
        return end;
    };
    for (size_t i = 0; i < lines.size();) i = Trimmed(lines[i]) == kDefaultsSection ? edit(i + 1) : i + 1;
    if (!sectionSeen && add) {
        lines.emplace_back(kDefaultsSection);
        edit(lines.size());
    }
}

// The user's mimeapps.list and desktop entry are files other programs write: any bytes must
// read, and adding or removing the program's defaults must touch nothing but those defaults.
// Input: the file's text, a zero byte, then MIME types one a line.
#include "platform/shell/desktop_lists.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kProgram = "nimbalo.desktop";
constexpr size_t kMostTypes = 8;

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsDefaultsSection(const std::string& line) { return Trimmed(line) == "[Default Applications]"; }
bool IsSection(const std::string& line) { return !Trimmed(line).empty() && Trimmed(line).front() == '['; }

// Types as the program's own tables write them.
bool IsPlainType(const std::string& type)
{
    if (type.empty()) return false;
    for (char c : type)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '+')) return false;
    return true;
}

// The lines outside every defaults section, in order: what an edit must leave as it was.
std::vector<std::string> OtherLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> others;
    bool inDefaults = false;
    for (const std::string& line : lines) {
        if (IsSection(line)) inDefaults = IsDefaultsSection(line);
        if (!inDefaults) others.push_back(line);
    }
    return others;
}

// The lists of `type` in the defaults sections, in order.
std::vector<std::vector<std::string>> ListsOf(const std::vector<std::string>& lines, const std::string& type)
{
    std::vector<std::vector<std::string>> lists;
    bool inDefaults = false;
    for (const std::string& line : lines) {
        if (IsSection(line)) inDefaults = IsDefaultsSection(line);
        const size_t equals = line.find('=');
        if (inDefaults && !IsSection(line) && equals != std::string::npos && Trimmed(std::string_view(line).substr(0, equals)) == type)
            lists.push_back(SplitList(std::string_view(line).substr(equals + 1)));
    }
    return lists;
}

size_t Count(const std::vector<std::string>& list, const std::string& item)
{
    size_t n = 0;
    for (const std::string& entry : list) n += entry == item;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::vector<std::string> original = SplitLines(input.substr(0, split));
    std::vector<std::string> types;
    if (split != std::string_view::npos)
        for (const std::string& type : SplitLines(input.substr(split + 1)))
            if (IsPlainType(type) && types.size() < kMostTypes) types.push_back(type);

    // Read as a desktop entry: its types never hold an empty item or a separator.
    for (const std::string& type : SplitList(KeyValue(original, "MimeType")))
        if (type.empty() || type.find(';') != std::string::npos) __builtin_trap();

    std::vector<std::string> added = original;
    UpdateDefaultPrograms(added, types, kProgram, true);
    for (const std::string& type : types) {
        const auto lists = ListsOf(added, type);
        if (lists.empty() || lists.front().empty() || lists.front().front() != kProgram) __builtin_trap();
        size_t ours = 0;
        for (const auto& list : lists) ours += Count(list, kProgram);
        if (ours != 1) __builtin_trap();
    }
    std::vector<std::string> again = added;
    UpdateDefaultPrograms(again, types, kProgram, true);
    if (again != added) __builtin_trap();

    std::vector<std::string> removed = added;
    UpdateDefaultPrograms(removed, types, kProgram, false);
    for (const std::string& type : types)
        for (const auto& list : ListsOf(removed, type))
            if (list.empty() || Count(list, kProgram) != 0) __builtin_trap();

    // Only the defaults sections change (a new one may follow everything else).
    if (OtherLines(added) != OtherLines(original) || OtherLines(removed) != OtherLines(original)) __builtin_trap();
    return 0;
}

#include "platform/net/internet.h"

namespace {

bool ReadNumber(std::string_view& text, uint64_t* value)
{
    size_t digits = 0;
    *value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (*value > (UINT64_MAX - 9) / 10)
            return false;
        *value = *value * 10 + uint64_t(text[digits] - '0');
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

bool Take(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

void TrimSpaces(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
}

}  // namespace

bool ParseContentRange(std::string_view text, ContentRange* range)
{
    *range = {};
    TrimSpaces(text);
    constexpr std::string_view kUnit = "bytes";
    if (text.size() < kUnit.size())
        return false;
    for (size_t i = 0; i < kUnit.size(); ++i)
        if ((text[i] | 0x20) != kUnit[i])
            return false;
    text.remove_prefix(kUnit.size());
    if (text.empty() || (text.front() != ' ' && text.front() != '\t'))
        return false;
    TrimSpaces(text);
    if (Take(text, '*')) {
        range->hasRange = false;
    } else {
        range->hasRange = ReadNumber(text, &range->first) && Take(text, '-') && ReadNumber(text, &range->last);
        if (!range->hasRange || range->last < range->first)
            return false;
    }
    if (!Take(text, '/'))
        return false;
    if (Take(text, '*')) {
        range->totalKnown = false;
        return range->hasRange && text.empty();
    }
    range->totalKnown = ReadNumber(text, &range->total);
    if (!range->totalKnown || !text.empty())
        return false;
    return !range->hasRange || range->last < range->total;
}

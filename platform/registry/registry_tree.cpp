// The registry file is line based, in the spirit of the handheld's own export format:
//
//   Nimbalo registry 1
//   [HKEY_LOCAL_MACHINE\Software\Quorvane\Nimbalo\Options]
//   "FileName"=sz:"\\My Documents\\*.*"
//   "SlideDelay"=bin32:5                 4-byte binary number, shown in decimal
//   "Flags"=dword:0000001f
//   @=sz:"default value of the key"
//   "Raw"=hex(3):01,02,03
//
// Texts are UTF-8 between quotes with \\ \" \n \r \t and \uXXXX escapes; a text value that is
// not a well-formed zero-terminated UTF-16 string is written as hex so that nothing is lost.
#include "platform/registry/registry_tree.h"
#include "platform/system/little_endian.h"
#include "platform/system/wide_text.h"

#include <cstdio>
#include <cstring>
#include <sstream>

const char kRegistryFileSignature[] = "Nimbalo registry 1";

namespace {

constexpr uint32_t kTypeString = 1;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;

std::u16string Fold(const std::u16string& text)
{
    std::u16string folded = text;
    for (auto& c : folded)
        c = FoldCase(c);
    return folded;
}

std::u16string ParentOf(const std::u16string& path)
{
    size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// ----- writing -----

void AppendQuoted(std::string& out, const std::u16string& text)
{
    out += '"';
    for (char16_t c : text) {
        switch (c) {
        case u'\\': out += "\\\\"; break;
        case u'"': out += "\\\""; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
                out += escape;
            } else {
                out += WideToUtf8(std::u16string(1, c));
            }
        }
    }
    out += '"';
}

// A string value the text form can carry: whole UTF-16 units, one terminating zero at the end
// and none before it.
bool IsPlainString(const std::vector<uint8_t>& data, std::u16string* text)
{
    if (data.size() < 2 || data.size() % 2)
        return false;
    size_t units = data.size() / 2;
    text->clear();
    for (size_t i = 0; i < units; ++i) {
        char16_t c = char16_t(LoadLe16(data.data() + 2 * i));
        if ((c == 0) != (i + 1 == units))
            return false;
        if (c)
            *text += c;
    }
    return true;
}

void AppendValue(std::string& out, const RegistryValue& value)
{
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    std::u16string text;
    char number[32];
    if (value.type == kTypeString && IsPlainString(value.data, &text)) {
        out += "sz:";
        AppendQuoted(out, text);
    } else if (value.type == kTypeBinary && value.data.size() == 4) {
        std::snprintf(number, sizeof number, "bin32:%u", unsigned(LoadLe32(value.data.data())));
        out += number;
    } else if (value.type == kTypeDword && value.data.size() == 4) {
        std::snprintf(number, sizeof number, "dword:%08x", unsigned(LoadLe32(value.data.data())));
        out += number;
    } else {
        std::snprintf(number, sizeof number, "hex(%u):", unsigned(value.type));
        out += number;
        for (size_t i = 0; i < value.data.size(); ++i) {
            std::snprintf(number, sizeof number, i ? ",%02x" : "%02x", value.data[i]);
            out += number;
        }
    }
    out += '\n';
}

// ----- reading -----

struct LineReader {
    std::string_view line;
    size_t pos = 0;
    bool AtEnd() const { return pos >= line.size(); }
    bool Take(char c)
    {
        if (pos < line.size() && line[pos] == c) { ++pos; return true; }
        return false;
    }
    bool TakeWord(std::string_view word)
    {
        if (line.substr(pos, word.size()) != word) return false;
        pos += word.size();
        return true;
    }
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadQuoted(LineReader& in, std::u16string* text)
{
    if (!in.Take('"'))
        return false;
    std::string utf8;
    text->clear();
    auto flush = [&] { *text += Utf8ToWide(utf8); utf8.clear(); };
    while (!in.AtEnd()) {
        char c = in.line[in.pos++];
        if (c == '"') {
            flush();
            return true;
        }
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        if (in.AtEnd())
            return false;
        char e = in.line[in.pos++];
        switch (e) {
        case '\\': utf8 += '\\'; break;
        case '"': utf8 += '"'; break;
        case 'n': utf8 += '\n'; break;
        case 'r': utf8 += '\r'; break;
        case 't': utf8 += '\t'; break;
        case 'u': {
            if (in.line.size() - in.pos < 4)
                return false;
            unsigned code = 0;
            for (int k = 0; k < 4; ++k) {
                int digit = HexDigit(in.line[in.pos++]);
                if (digit < 0)
                    return false;
                code = code * 16 + unsigned(digit);
            }
            flush();
            *text += char16_t(code);
            break;
        }
        default: return false;
        }
    }
    return false;
}

bool ReadUnsigned(LineReader& in, int base, int maxDigits, uint64_t limit, uint64_t* value)
{
    *value = 0;
    int digits = 0;
    while (!in.AtEnd()) {
        int digit = HexDigit(in.line[in.pos]);
        if (digit < 0 || digit >= base)
            break;
        *value = *value * base + uint64_t(digit);
        if (++digits > maxDigits || *value > limit)
            return false;
        ++in.pos;
    }
    return digits > 0;
}

std::vector<uint8_t> Little32Bytes(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

bool ReadData(LineReader& in, RegistryValue* value)
{
    uint64_t number = 0;
    if (in.TakeWord("sz:")) {
        std::u16string text;
        if (!ReadQuoted(in, &text))
            return false;
        value->type = kTypeString;
        value->data.clear();
        for (char16_t c : text) {
            value->data.push_back(uint8_t(c));
            value->data.push_back(uint8_t(c >> 8));
        }
        value->data.push_back(0);
        value->data.push_back(0);
        return true;
    }
    if (in.TakeWord("bin32:")) {
        value->type = kTypeBinary;
        if (!ReadUnsigned(in, 10, 10, 0xFFFFFFFFu, &number))
            return false;
        value->data = Little32Bytes(uint32_t(number));
        return true;
    }
    if (in.TakeWord("dword:")) {
        value->type = kTypeDword;
        if (!ReadUnsigned(in, 16, 8, 0xFFFFFFFFu, &number))
            return false;
        value->data = Little32Bytes(uint32_t(number));
        return true;
    }
    if (!in.TakeWord("hex(") || !ReadUnsigned(in, 10, 10, 0xFFFFFFFFu, &number) || !in.Take(')') || !in.Take(':'))
        return false;
    value->type = uint32_t(number);
    value->data.clear();
    while (!in.AtEnd()) {
        if (!value->data.empty() && !in.Take(','))
            return false;
        if (!ReadUnsigned(in, 16, 2, 0xFF, &number))
            return false;
        value->data.push_back(uint8_t(number));
    }
    return true;
}

bool ParseKeyLine(std::string_view line, std::u16string* path)
{
    if (line.size() < 3 || line.back() != ']')
        return false;
    std::u16string raw = Utf8ToWide(line.substr(1, line.size() - 2));
    path->clear();
    // Normalise the separators so a hand-edited "a\\b\" still names the same key.
    size_t start = 0;
    while (start <= raw.size()) {
        size_t end = raw.find(u'\\', start);
        if (end == std::u16string::npos)
            end = raw.size();
        if (end > start)
            *path += (path->empty() ? u"" : u"\\") + raw.substr(start, end - start);
        start = end + 1;
    }
    return !path->empty() && path->size() <= kMaxRegistryPathLength;
}

bool ParseValueLine(std::string_view line, RegistryValue* value)
{
    LineReader in{line};
    if (in.Take('@'))
        value->name.clear();
    else if (!ReadQuoted(in, &value->name))
        return false;
    if (!in.Take('=') || !ReadData(in, value))
        return false;
    return in.AtEnd();
}

}  // namespace

std::u16string FoldPath(const std::u16string& path)
{
    return Fold(path);
}

RegistryKeyData* RegistryTree::Find(const std::u16string& path)
{
    auto it = keys.find(Fold(path));
    return it == keys.end() ? nullptr : &it->second;
}

bool RegistryTree::Create(const std::u16string& path)
{
    bool created = false;
    Open(path, &created);
    return created;
}

RegistryKeyData* RegistryTree::Open(const std::u16string& path, bool* created)
{
    if (path.empty())
        return nullptr;
    auto [it, isNew] = keys.try_emplace(Fold(path));
    if (isNew) {
        it->second.path = path;
        std::u16string parent = ParentOf(path);
        if (!parent.empty())
            Open(parent);
    }
    if (created)
        *created = isNew;
    return &it->second;
}

void RegistryTree::SetValue(const std::u16string& keyPath, const RegistryValue& value)
{
    if (RegistryKeyData* key = Open(keyPath))
        key->SetValue(value);
}

void RegistryKeyData::SetValue(const RegistryValue& value)
{
    auto [it, isNew] = values.try_emplace(Fold(value.name), value);
    if (!isNew) {
        it->second.type = value.type;
        it->second.data = value.data;
    }
}

std::string FormatRegistryFile(const RegistryTree& tree)
{
    std::string out = std::string(kRegistryFileSignature) + "\n";
    for (const auto& [folded, key] : tree.keys) {
        out += "\n[" + WideToUtf8(key.path) + "]\n";
        for (const auto& [name, value] : key.values)
            AppendValue(out, value);
    }
    return out;
}

bool ParseRegistryFile(const std::string& text, RegistryTree* tree, std::string* problem)
{
    tree->keys.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Values that follow a key line go straight into that key, without looking it up again.
    RegistryKeyData* currentKey = nullptr;
    auto fail = [&](const char* what) {
        *problem = "line " + std::to_string(number) + ": " + what;
        tree->keys.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1) {
            if (line != kRegistryFileSignature)
                return fail("not a registry file of this version");
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            std::u16string path;
            if (!ParseKeyLine(line, &path))
                return fail("bad key line");
            currentKey = tree->Open(path);
            continue;
        }
        RegistryValue value;
        if (!currentKey)
            return fail("value outside a key");
        if (!ParseValueLine(line, &value))
            return fail("bad value line");
        currentKey->SetValue(value);
    }
    if (number == 0)
        return fail("empty file");
    return true;
}

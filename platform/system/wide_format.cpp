#include "platform/system/wide_format.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

struct Spec {
    bool left = false, zero = false, plus = false, space = false;
    int width = 0;
    int precision = -1;
    int size = 0;  // 0 int, 1 long, 2 long long, -1 short
    bool narrow = false;
};

void Pad(std::u16string& out, std::u16string text, const Spec& spec, bool numeric)
{
    if (int(text.size()) >= spec.width) {
        out += text;
        return;
    }
    size_t fill = size_t(spec.width) - text.size();
    if (spec.left)
        out += text + std::u16string(fill, u' ');
    else if (spec.zero && numeric) {
        size_t sign = (!text.empty() && (text[0] == u'-' || text[0] == u'+' || text[0] == u' ')) ? 1 : 0;
        out += text.substr(0, sign) + std::u16string(fill, u'0') + text.substr(sign);
    } else
        out += std::u16string(fill, u' ') + text;
}

std::u16string Ascii(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

std::u16string FormatWideV(const char16_t* format, va_list arguments)
{
    std::u16string out;
    if (!format)
        return out;
    va_list args;
    va_copy(args, arguments);
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        Spec spec;
        ++p;
        for (;; ++p) {
            if (*p == u'-') spec.left = true;
            else if (*p == u'0') spec.zero = true;
            else if (*p == u'+') spec.plus = true;
            else if (*p == u' ') spec.space = true;
            else break;
        }
        if (*p == u'*') {
            spec.width = va_arg(args, int);
            if (spec.width < 0) { spec.left = true; spec.width = -spec.width; }
            ++p;
        } else
            while (*p >= u'0' && *p <= u'9') spec.width = std::min(spec.width * 10 + (*p++ - u'0'), 4096);
        if (*p == u'.') {
            ++p;
            spec.precision = 0;
            if (*p == u'*') { spec.precision = std::max(va_arg(args, int), -1); ++p; }
            else while (*p >= u'0' && *p <= u'9') spec.precision = std::min(spec.precision * 10 + (*p++ - u'0'), 4096);
        }
        for (;; ++p) {
            if (*p == u'l') ++spec.size;
            else if (*p == u'h') { spec.size = -1; spec.narrow = true; }
            else break;
        }
        char buffer[512];
        char flags[8] = "%";
        int f = 1;
        if (spec.plus) flags[f++] = '+';
        if (spec.space) flags[f++] = ' ';
        flags[f] = 0;
        switch (*p) {
        case u'd':
        case u'i': {
            long long v = spec.size >= 2 ? va_arg(args, long long) : spec.size == 1 ? va_arg(args, long) : va_arg(args, int);
            std::string fmt = std::string(flags) + (spec.precision >= 0 ? ".*lld" : "lld");
            if (spec.precision >= 0) std::snprintf(buffer, sizeof buffer, fmt.c_str(), spec.precision, v);
            else std::snprintf(buffer, sizeof buffer, fmt.c_str(), v);
            Pad(out, Ascii(buffer), spec, spec.precision < 0);
            break;
        }
        case u'u':
        case u'x':
        case u'X': {
            unsigned long long v = spec.size >= 2 ? va_arg(args, unsigned long long)
                                 : spec.size == 1 ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            const char* conversion = *p == u'u' ? "llu" : *p == u'x' ? "llx" : "llX";
            std::string fmt = std::string("%") + (spec.precision >= 0 ? ".*" : "") + conversion;
            if (spec.precision >= 0) std::snprintf(buffer, sizeof buffer, fmt.c_str(), spec.precision, v);
            else std::snprintf(buffer, sizeof buffer, fmt.c_str(), v);
            Pad(out, Ascii(buffer), spec, spec.precision < 0);
            break;
        }
        case u'f':
        case u'e':
        case u'g': {
            double v = va_arg(args, double);
            char conversion[2] = {char(*p), 0};
            std::string fmt = std::string(flags) + ".*" + conversion;
            std::snprintf(buffer, sizeof buffer, fmt.c_str(), spec.precision < 0 ? 6 : std::min(spec.precision, 60), v);
            Pad(out, Ascii(buffer), spec, true);
            break;
        }
        case u'c':
            Pad(out, std::u16string(1, char16_t(va_arg(args, int))), spec, false);
            break;
        case u's': {
            std::u16string text;
            if (spec.narrow) {
                const char* s = va_arg(args, const char*);
                text = s ? Utf8ToWide(s) : u"(null)";
            } else {
                const char16_t* s = va_arg(args, const char16_t*);
                text = s ? std::u16string(s) : u"(null)";
            }
            if (spec.precision >= 0 && size_t(spec.precision) < text.size())
                text.resize(size_t(spec.precision));
            Pad(out, text, spec, false);
            break;
        }
        case u'%':
            out += u'%';
            break;
        case 0:
            --p;  // a lone '%' at the end
            break;
        default:
            out += u'%';
            out += *p;
            break;
        }
    }
    va_end(args);
    return out;
}

std::u16string FormatWide(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string text = FormatWideV(format, args);
    va_end(args);
    return text;
}

int FormatWideInto(char16_t* buffer, size_t capacity, const char16_t* format, ...)
{
    if (!buffer || capacity == 0)
        return -1;
    va_list args;
    va_start(args, format);
    std::u16string text = FormatWideV(format, args);
    va_end(args);
    size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return n == text.size() ? int(n) : -1;
}

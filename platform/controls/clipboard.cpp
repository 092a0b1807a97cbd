#include "platform/controls/clipboard.h"

#include "platform/display/screen.h"

#include <SDL.h>

namespace {

std::u16string& LocalClipboard()
{
    static std::u16string text;
    return text;
}

std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000) out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        else out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

// Malformed sequences become U+FFFD; the text comes from other programs.
std::u16string FromUtf8(const char* text)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && extra == 0) c = 0xFFFD;
        else c &= 0x3F >> extra;
        for (; extra > 0; --extra) {
            if ((*p & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

}  // namespace

void SetClipboardText(const std::u16string& text)
{
    LocalClipboard() = text;
    if (!IsHeadless()) SDL_SetClipboardText(ToUtf8(text).c_str());
}

std::u16string GetClipboardText()
{
    if (!IsHeadless() && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        if (text) {
            std::u16string result = FromUtf8(text);
            SDL_free(text);
            return result;
        }
    }
    return LocalClipboard();
}

#include "platform/controls/clipboard.h"

#include "platform/display/screen.h"
#include "platform/system/wide_text.h"

namespace {

std::u16string& LocalClipboard()
{
    static std::u16string text;
    return text;
}

}  // namespace

void SetClipboardText(const std::u16string& text)
{
    LocalClipboard() = text;
    SetDesktopClipboardText(WideToUtf8(text));
}

// The desktop's text comes from other programs; malformed UTF-8 in it becomes U+FFFD.
std::u16string GetClipboardText()
{
    if (const std::optional<std::string> desktop = DesktopClipboardText()) return Utf8ToWide(*desktop);
    return LocalClipboard();
}

#include "framework/show_help.h"
#include "platform/system/process.h"

#include <string>

void ShowHelp(HWND, const char16_t* documentPath, const char16_t* anchor)
{
    std::u16string line = u"file:" + std::u16string(documentPath ? documentPath : u"");
    if (anchor && *anchor)
        line += u"#" + std::u16string(anchor);
    PROCESS_INFORMATION information{};
    CreateProcessW(u"PegHelp.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &information);
}

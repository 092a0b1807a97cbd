// Servers choose what they send back: the Content-Range header and the addresses users type.
#include "platform/net/internet.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ContentRange range;
    if (ParseContentRange(text, &range)) {
        if (range.hasRange && range.last < range.first)
            std::abort();
        if (range.hasRange && range.totalKnown && range.last >= range.total)
            std::abort();
    }
    std::u16string url(text.begin(), text.end());
    URL_COMPONENTSW parts{};
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    parts.dwUserNameLength = parts.dwPasswordLength = 1;
    if (InternetCrackUrlW(url.c_str(), DWORD(url.size()), 0, &parts)) {
        const char16_t* end = url.c_str() + url.size();
        for (auto [p, n] : {std::pair{parts.lpszHostName, parts.dwHostNameLength},
                            std::pair{parts.lpszUrlPath, parts.dwUrlPathLength},
                            std::pair{parts.lpszExtraInfo, parts.dwExtraInfoLength}})
            if (p < url.c_str() || p + n > end)
                std::abort();
    }
    char16_t decoded[260];
    DWORD length = 260;
    InternetCanonicalizeUrlW(url.c_str(), decoded, &length, ICU_DECODE);
    return 0;
}

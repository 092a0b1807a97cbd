// Fuzz target: a received link file's text, and the name shown for the address it holds. An
// accepted address must be one of the schemes the clips are fetched with.
#include "net/link_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LinkTarget link;
    if (!ParseLinkText(text, link)) return 0;
    if (link.address.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    const std::string scheme = link.address.substr(0, link.address.find("://"));
    if (scheme.size() > 5 || link.address.size() == scheme.size()) __builtin_trap();
    LinkDisplayName(link.address);
    return 0;
}

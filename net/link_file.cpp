/*
 * Parses, reads and writes one-line link files, and derives a display name from an address.
 * Reading maps a device path to a host path, reads at most kMaxLinkFileBytes, and hands the text
 * to ParseLinkText, which keeps the whole first line as the address only when its extension and
 * scheme form an accepted pair. Writing passes the address to ReplaceFileContents as the file's
 * single part.
 */
#include "net/link_file.h"

#include "platform/fs/file_replacement.h"
#include "platform/fs/mount_table.h"
#include "platform/net/internet.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <span>

namespace {

std::string Lower(std::string text)
{
    // Characters go through unsigned char so that tolower stays defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// rfind starting at position 0 can only match at position 0, so this tests a prefix without
// scanning the rest.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool ParseLinkText(std::string text, LinkTarget& link)
{
    // With no line end, find_first_of gives npos and substr keeps the whole text.
    text = text.substr(0, text.find_first_of("\r\n"));
    const size_t dot = text.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string extension = Lower(text.substr(dot));
    const std::string lower = Lower(text);
    const bool http = StartsWith(lower, "http://");
    if ((extension == ".avi" || extension == ".mov" || extension == ".qt") && http) {
        link.kind = extension == ".avi" ? LinkKind::Avi : LinkKind::QuickTime;
    } else if (extension == ".asf" && (http || StartsWith(lower, "https://") || StartsWith(lower, "rtsp://") ||
                                       StartsWith(lower, "mms://"))) {
        link.kind = LinkKind::WindowsMedia;
    } else {
        return false;
    }
    // The address keeps its original letter case; only the tests use the lowered copy.
    link.address = text;
    return true;
}

bool ReadLinkFile(const std::u16string& path, LinkTarget& link)
{
    const std::optional<std::string> host = HostPathOfFile(WideToUtf8(path));
    if (!host) return false;
    std::ifstream in(*host, std::ios::binary);
    char buffer[kMaxLinkFileBytes + 1];
    // One byte more than the limit is requested: a 259-byte file hits end of file and is accepted,
    // while a longer one fills the buffer without reaching end of file and is refused.
    in.read(buffer, sizeof buffer);
    if (in.bad() || !in.eof() || size_t(in.gcount()) > kMaxLinkFileBytes) return false;
    return ParseLinkText(std::string(buffer, size_t(in.gcount())), link);
}

bool WriteLinkFile(const std::u16string& path, const std::string& address)
{
    const std::optional<std::string> host = HostPathOfFile(WideToUtf8(path));
    if (!host) return false;
    const std::span<const uint8_t> content(reinterpret_cast<const uint8_t*>(address.data()), address.size());
    const std::span<const uint8_t> parts[] = {content};
    return ReplaceFileContents(*host, parts);
}

std::u16string LinkDisplayName(const std::string& address)
{
    // Without any '/', npos + 1 wraps to 0 and the whole address is used.
    const std::u16string wide = Utf8ToWide(address.substr(address.find_last_of('/') + 1));
    WCHAR decoded[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    // When decoding fails, the name is returned still escaped; on success the call writes the
    // decoded length back into `length`.
    if (!InternetCanonicalizeUrlW(wide.c_str(), decoded, &length, ICU_DECODE | ICU_NO_ENCODE)) return wide;
    return std::u16string(decoded, length);
}

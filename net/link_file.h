// Link files (".url"): one web address naming a clip, written by the address dialog or received
// from elsewhere. Only the schemes the clip kinds are fetched with are accepted, so a received
// link cannot hand the player a local path or another scheme.
#pragma once

#include <cstddef>
#include <string>

enum class LinkKind { Avi, QuickTime, WindowsMedia };

struct LinkTarget {
    std::string address;
    LinkKind kind = LinkKind::Avi;
};

constexpr size_t kMaxLinkFileBytes = 259;

// The address of a link file's text (cut at its first line end) and the clip kind its
// extension names: ".avi"; ".mov" or ".qt" over http://; ".asf" over http://, https://,
// rtsp:// or mms:// (letter case ignored). False for anything else.
bool ParseLinkText(std::string text, LinkTarget& link);

// Reads and parses the link file at a device path; false when it cannot be read, is longer
// than kMaxLinkFileBytes or does not parse.
bool ReadLinkFile(const std::u16string& path, LinkTarget& link);

// Writes `address` (8-bit characters, no line end) as the whole content of the link file at
// `path`, replacing it only once the write has succeeded.
bool WriteLinkFile(const std::u16string& path, const std::string& address);

// The name to show for a clip at `address`: the text after its last "/", %-escapes decoded.
std::u16string LinkDisplayName(const std::string& address);

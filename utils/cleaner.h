// The cleaner empties folders that collect throw-away files, keeping the folders themselves.
//
// A folder is cleaned only when it is plainly a folder of the device's own data: the text is
// normalised first (either slash, repeated and trailing separators, "." and ".." resolved), and
// an empty text, the device root, a path that climbs out of the device, a storage card, the
// program's folder, anything reached through the host's tree and a folder that is itself a link
// are all refused. Inside, links are deleted as links and never followed, and nothing of another
// mount is entered, so nothing outside the chosen folder is ever touched.
#pragma once

#include <string>
#include <string_view>

// The device path the cleaner would empty for `folder`, normalised; empty when it refuses it.
std::u16string CleanableFolder(std::u16string_view folder);

// Deletes every file and sub-folder inside `folder` (read-only, hidden and system ones too);
// entries that cannot be deleted stay and the rest goes on. False, touching nothing, when the
// folder is refused.
bool CleanFolder(std::u16string_view folder);

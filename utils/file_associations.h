// File-type registrations: the device registry's (under HKEY_CLASSES_ROOT) for the program and
// the two other viewers offered, and the MIME types by which the host desktop knows the same
// extensions.
#pragma once

#include <string>
#include <string_view>

constexpr int kViewerCount = 3;
constexpr int VIEWER_NIMBALO = 0;
constexpr int kProgramIconId = 101;

struct ViewerChoice {
    const char16_t* name;
    int firstCheck;  // the check boxes of the Associations page the viewer may take
    int lastCheck;
};
// The program itself takes every type; the other two only the bitmap, JPEG and GIF rows.
extern const ViewerChoice kViewers[kViewerCount];

// Registers `extension` (".jpg") as the program's own type: its class, description, icon and
// open command. Refused for a program path that is a folder, a missing device path, or a file
// that is not a program: ".exe" on the device, or a file without extension on this host.
// Whether the last write succeeded.
bool RegisterOwnType(std::u16string_view extension, std::u16string_view programPath, int iconId);
// Points `extension` at `viewer`: the program (RegisterOwnType with `programPath`) or the file
// class one of the other viewers owns.
bool AssociateExtension(std::u16string_view extension, int viewer, std::u16string_view programPath);
// The host's MIME type of an extension without its dot (any case); empty when it has none.
std::string HostMimeType(std::u16string_view extension);

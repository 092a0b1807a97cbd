// Where device paths live on the host.
//
// Device paths start at "\" and use backslashes (forward slashes are accepted too); names are
// matched ignoring case, as the handheld's file system does. The mount table maps them:
//
//   \                        the private device root ($XDG_DATA_HOME/nimbalo/device or
//                            --device-root), holding My Documents, Temp and Windows
//   \Storage Card            the user's home folder (the handheld's removable storage)
//   \Program Files\Nimbalo   the program's own folder, where "x.dll" names the host's "libx.so"
//   \Host                    the host's whole tree, mounted when a path outside the others is
//                            given on the command line (or handed over by another copy that was
//                            given one); nothing is deleted through it
//
// ".." is resolved within the device tree; a path that climbs above "\" is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Mount {
    std::u16string devicePath;  // "" for the root, else "\Storage Card" ...
    std::string hostRoot;       // no trailing slash
    bool storageCard = false;
    bool libraryNames = false;  // "x.dll" is the host's "libx.so"
    bool allowDelete = true;
};

struct HostLocation {
    std::string hostPath;
    const Mount* mount = nullptr;
    bool isMountPoint = false;  // the path is the mount's own top folder
};

// Both take effect for paths resolved afterwards; the folders are created when missing.
void SetDeviceRoot(const std::string& hostDir);
void SetStorageCardFolder(const std::string& hostDir);
const std::string& DeviceRootHostPath();

// Resolves a device path to its host path, matching existing names ignoring case. Names that
// do not exist yet keep the spelling given (so files can be created). Empty for a refused path.
std::optional<HostLocation> ResolveDevicePath(std::u16string_view devicePath);
std::optional<std::string> DevicePathToHost(std::u16string_view devicePath);
// A file the program opens by name: a device path (from a backslash) through the mount table,
// any other path (the tool's and the tests' arguments) as the host path it already is.
std::optional<std::string> HostPathOfFile(std::string_view utf8Path);
// The names of the mounts whose top folder lies directly in `folder` ("Storage Card" in "\").
std::vector<std::u16string> MountNamesIn(std::u16string_view folder);

// The device path of a host file or folder (a command-line argument, the program's folder).
std::u16string HostPathToDevicePath(const std::string& hostPath);

// True when `hostPath`, after following every symbolic link, still lies inside its mount: what
// the delete operations require, so a link cannot lead them out of the device.
bool StaysInsideMount(const HostLocation& location);

// "\Program Files\Nimbalo" folder of the running program, and its host folder.
std::u16string ProgramFolderDevicePath();
const std::string& ProgramFolderHostPath();

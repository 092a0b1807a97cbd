// Attributes of host files as the device reports them.
#pragma once

#include "platform/fs/mount_table.h"
#include "platform/win_types.h"

#include <sys/stat.h>

#include <optional>
#include <string>

// Resolves a device path for a file call; on a refused path sets ERROR_INVALID_NAME.
std::optional<HostLocation> ResolveForCall(LPCWSTR devicePath);

// Attributes of an existing host entry (`info` from stat), `name` its device name.
DWORD AttributesOf(const HostLocation& location, const struct stat& info, const std::u16string& name);
// Stores hidden and system beside the file; false where the host cannot keep them.
bool StoreExtraAttributes(const std::string& hostPath, DWORD attributes);

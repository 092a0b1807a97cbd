// Files without an extension, as medical scanners often write them, are offered the ".dcm"
// extension before they are opened, so that a reader (or an image plug-in) can claim them.
#pragma once

#include "platform/win_types.h"

#include <string>

// True when `path` may be opened: it has an extension, or the user agreed to add ".dcm" and the
// file was renamed (`path` then names it). False when the user declined or the rename failed
// (which is reported).
bool OfferDicomExtension(HWND owner, std::u16string& path);

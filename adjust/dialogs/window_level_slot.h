// The window/level settings a list entry keeps (and an album stores): a 32-byte slot of kind 3
// holding centre, width, palette and negative as little-endian 32-bit numbers.
#pragma once

#include "adjust/dialogs/window_level_choice.h"

class ImageEntry;

// Writes the choice into the entry's window/level slot, taking a free slot when it has none;
// false (nothing stored) when every slot is taken.
bool StoreWindowLevelChoice(ImageEntry& entry, const WindowLevelChoice& choice);

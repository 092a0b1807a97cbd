// "Reorder Thumbnails": the user moves entries up and down or sorts them in a list of their
// names, on a copy of the order; OK puts that order into the image list, Cancel forgets it.
#pragma once

#include "platform/win_types.h"

class ThumbnailLoader;

// Runs the dialog over the loader's list; true when the user confirmed a new order.
bool RunReorderDialog(HWND parent, ThumbnailLoader& loader);

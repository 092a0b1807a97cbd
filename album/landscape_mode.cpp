/*
 * Sets an entry's rotation and auto-rotate flag from a landscape mode, first giving a never-shown
 * entry its fit and zoom.
 */
#include "album/landscape_mode.h"

#include "album/image_entry.h"

void ApplyLandscapeMode(ImageEntry& entry, uint32_t mode, bool fitNew)
{
    if (entry.viewFlags == VIEW_NOT_INITIALISED) {
        entry.viewFlags = fitNew ? VIEW_FIT : 0;
        entry.zoom = 1.0f;
    }
    entry.viewFlags &= ~VIEW_AUTO_ROTATE;
    entry.rotation = mode == LANDSCAPE_LANDSCAPE ? 90 : 0;
    if (mode == LANDSCAPE_AUTO) entry.viewFlags |= VIEW_AUTO_ROTATE;
}

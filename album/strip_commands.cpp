// The strip's commands: deleting, sorting, moving and reordering entries. The list changes with the loader's lock held; the loader finds its
// entry again by identity wherever it moved.
#include "album/reorder_dialog.h"
#include "album/thumbnail_strip.h"
#include "album/frame_messages.h"

// Returns false for any command it does not handle, and for Properties when no handler is set.
bool ThumbnailStrip::StripCommand(UINT command, int index)
{
    switch (command) {
    case ID_DELETE_IMAGE: DeleteEntry(index); return true;
    case ID_VIEW_IMAGE: Select(index); return true;
    case ID_PROPERTIES:
        if (!onProperties_) return false;
        onProperties_(index);
        return true;
    case ID_SORT_BY_NAME: return SortAround(SORT_BY_NAME, index);
    case ID_SORT_BY_TIME: return SortAround(SORT_BY_TIME, index);
    case ID_SORT_BY_SIZE: return SortAround(SORT_BY_SIZE, index);
    case ID_MOVE_LEFT: return SortAround(SORT_MOVE_LEFT, index);
    case ID_MOVE_RIGHT: return SortAround(SORT_MOVE_RIGHT, index);
    case ID_SORT_MANUALLY:
        // After a confirmed reorder, the current entry is scrolled into view at its new place.
        if (RunReorderDialog(window_, loader_)) {
            EnsureVisible(List().currentIndex);
            Layout(true);
        }
        return true;
    default: return false;
    }
}

void ThumbnailStrip::DeleteEntry(int index)
{
    int count = 0;
    {
        WorkerThread::Lock lock(loader_.Thread());
        if (index < 0 || index >= List().Count()) return;
        // onDeleting_ sees the entry while it still exists and while the lock is held.
        if (onDeleting_) onDeleting_(*List().At(index));
        List().Delete(index);
        count = List().Count();
    }
    Layout(true);
    // With the list empty, the strip is repainted and the frame is told to stay, so it shows no
    // entry.
    if (count == 0) {
        InvalidateRect(window_, nullptr, FALSE);
        if (frame_) PostMessage(frame_, MSG_NAVIGATE, NAV_STAY, 0);
        return;
    }
    // Selects the entry that took the deleted one's place, or the new last entry when the last one
    // was deleted; deleting index 4 of 5 leaves 4 entries and selects 3.
    Select(index < count ? index : index - 1);
}

bool ThumbnailStrip::SortAround(int kind, int index)
{
    int current = -1;
    {
        WorkerThread::Lock lock(loader_.Thread());
        List().Sort(kind, index);
        current = List().currentIndex;
    }
    // Only whole-list sorts scroll the current entry into view; one-place moves do not.
    if (kind <= SORT_BY_SIZE) EnsureVisible(current);
    Layout(true);
    return true;
}

// Whether each command can be used now: the view's own rules first, then the frame's. A command
// whose feature is not part of the program yet is unavailable everywhere.
#include "app/main_frame.h"
#include "app/private_messages.h"

namespace {

// CommandRule reports this id as unavailable whenever a query reaches it.
constexpr UINT ID_NO_RECENT_FILE = 24;

// Both ends are inclusive. For example, InRange(17016, 17016, 17018) and InRange(17018, 17016,
// 17018) are both true.
bool InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

}  // namespace

// Returns 1 for enabled, 0 for greyed and -1 for no opinion. The view answers first and the player
// second, and the first answer other than -1 wins, so their rules override the frame's.
int MainFrame::QueryCommandState(UINT id)
{
    const int viewState = view_.QueryCommandState(id);
    if (viewState != -1) return viewState;
    const int playerState = player_.QueryCommandState(id);
    if (playerState != -1) return playerState;
    // An id that nothing handles gets 0 rather than -1, so menus and buttons grey it instead of
    // leaving it as it was.
    if (!IsCommandBuilt(id)) return 0;
    return CommandRule(id);
}

bool MainFrame::IsCommandBuilt(UINT id) const
{
    // The recent-file test includes both ends. With a first id of 100 and kRecentFileCount of 4,
    // ids 100 to 103 count, which matches OnCommand's half-open test.
    return FindCommand(id) || view_.TakesCommand(id) || player_.TakesCommand(id) ||
           InRange(id, recentFiles_.FirstCommandId(), recentFiles_.FirstCommandId() + kRecentFileCount - 1);
}

int MainFrame::CommandRule(UINT id) const
{
    const bool busy = SlideShowRunning(), playing = IsPlaying();
    const bool image = view_.HasImage(), playerClip = IsPlayerClip();
    const int count = list_.Count(), current = list_.currentIndex;
    switch (id) {
    // These commands are refused during a slide show, in full screen or while a clip plays.
    case 17000: case 17020: case 17026: case 17302: case 31901:
    case 17022: case 17304:
        return !busy && !fullScreen_ && !playing;
    case ID_NO_RECENT_FILE:
        return 0;
    // For example, with count 3 and current 0 the result is 0; with current 1 it is 1.
    case ID_PREVIOUS_IMAGE: case ID_FIRST_IMAGE:
        return count > 1 && current > 0;
    case ID_NEXT_IMAGE: case ID_LAST_IMAGE:
        // For example, with count 3 and current 2 the result is 0, and an empty list always gives
        // 0.
        return count > 0 && current < count - 1;
    case ID_FULL_SCREEN:
        return image && !(playerClip && playing);
    case ID_SLIDE_SHOW:
        return count > 1 && !playing;
    case 17021: case 17024: case 17301: case 17315:
        return count > 0 && !busy && !playing;
    case 17027: case 31904:
        return image && !busy && !fullScreen_;
    case ID_DRAW_NOTES:
        return image && !busy && !playing && !view_.Notes().IsActive();
    case ID_SHOW_HIDE_THUMBNAILS:
        return strip_ && !(playerClip && playing);
    default:
        break;
    }
    // Only ids that no case above matched reach these ranges.
    if (InRange(id, ID_ZOOM_FIRST, 17018) || id == 17028 || InRange(id, 17310, 17312) || InRange(id, 17320, 17322))
        return image && !playerClip;
    if (InRange(id, 17033, 17038) || InRange(id, 17040, 17042)) return count > 0 && !busy && !playing;
    // -1 leaves the decision to the caller: PrepareMenu and UpdateToolBar then leave the item as
    // it is.
    return -1;
}

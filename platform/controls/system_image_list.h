// The system image lists: the file-type icons the shell hands out by index, small (16 × 16)
// and large (32 × 32), shared by every list and tree that shows files and never destroyed.
#pragma once

#include "platform/controls/image_list.h"

// Icon indexes, the same in both lists.
enum SystemIcon : int {
    kFolderIcon = 0,
    kDocumentIcon,  // any file the system has no picture for
    kPictureIcon,
    kAlbumIcon,
    kClipIcon,
    kSoundIcon,
    kSystemIconCount
};

// The shortcut mark, drawn over a file's icon with INDEXTOOVERLAYMASK(kShortcutOverlay).
constexpr int kShortcutOverlay = 1;

// Made on first use.
HIMAGELIST SystemImageList(bool small);

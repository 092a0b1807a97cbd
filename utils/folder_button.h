// The browser's folder button (control 704, a bordered static): the current folder's icon and
// name with a drop-down mark; a tap opens the folder tree under it, and a choice there goes to
// the dialog as MSG_SET_FOLDER.
#pragma once

#include "framework/window.h"
#include "platform/controls/image_list.h"

#include <string>

constexpr UINT MSG_SET_FOLDER = 32757;  // wParam: const char16_t* folder path

// Icons of bitmap 287, shared by the folder button and the folder tree.
enum FolderIconKind { kDeviceIcon = 0, kFolderIconKind = 1, kStorageCardIcon = 2 };

class FolderButton : public Window {
public:
    void SetFont(HFONT font) { font_ = font; }
    // An empty path shows the root.
    void SetPath(std::u16string_view path);
    const std::u16string& Path() const { return path_; }
    HIMAGELIST Icons();

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void OpenTree();
    std::u16string FullText() const;
    std::u16string ShownText(HDC dc, int room) const;

    std::u16string path_ = u"\\";
    int iconKind_ = kDeviceIcon;
    HFONT font_ = nullptr;  // the dialog's
    HIMAGELIST icons_ = nullptr;
};

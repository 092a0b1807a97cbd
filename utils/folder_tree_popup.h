// The folder tree that drops from the browser's folder button (template 607): the device's
// folders as a tree, filled as the user opens them, with the current folder selected. A tap on
// another folder chooses it; a tap on the current one or outside the tree closes it unchanged.
#pragma once

#include "framework/dialog.h"
#include "platform/controls/tree_view.h"

#include <string>

constexpr UINT MSG_CLOSE_POPUP = 32758;  // wParam: the item tapped or 0; lParam: the item selected before

class FolderTreePopup : public Dialog {
public:
    // `place`: the pop-up's rectangle on the screen.
    FolderTreePopup(HWND button, std::u16string_view currentFolder, HIMAGELIST icons, HFONT font, RECT place);

    const std::u16string& ChosenPath() const { return chosenPath_; }
    int ChosenIconKind() const { return chosenIcon_; }

    BOOL OnInitDialog() override;
    BOOL OnNotify(int id, NMHDR* header, LRESULT* result) override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The tree tells the pop-up when a scroll it handed over has ended, so that the pop-up takes
    // the pen back.
    void ScrollEnded();

private:
    class TreeHook;

    void MakeTree();
    void ExpandAlongFolder();
    void FillChildren(HTREEITEM item, bool asked);
    HTREEITEM Insert(HTREEITEM parent, const std::u16string& name, int icon, LPARAM depth, bool hasChildren);
    std::u16string PathOf(HTREEITEM item) const;
    void PenDown(LPARAM lParam);
    bool HandToScrollBar(POINT screen);
    void PassToScrollingBar(UINT message, LPARAM lParam);
    void Close(HTREEITEM tapped, HTREEITEM before);

    std::u16string folder_;
    HIMAGELIST icons_;
    HFONT font_;
    RECT place_;
    HWND tree_ = nullptr;
    TreeHook* hook_ = nullptr;
    HWND scrollingBar_ = nullptr;  // the bar a tap was handed to, until its scroll ends
    bool settingUp_ = false;
    std::u16string chosenPath_;
    int chosenIcon_ = 0;
};

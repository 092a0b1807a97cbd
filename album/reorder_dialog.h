// "Reorder Thumbnails": the user moves entries up and down or sorts them in a list of their
// names, on a copy of the order; OK puts that order into the image list, Cancel forgets it.
#pragma once

#include "album/image_list.h"
#include "framework/dialog.h"
#include "resources/resource_ids.h"

class ThumbnailLoader;

class ReorderDialog : public Dialog {
public:
    ReorderDialog(HWND parent, ThumbnailLoader& loader);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    HWND Names() const;
    int Selection() const;
    void EnableMoves(bool enable);
    void SetLine(int index, bool insert);
    void Fill();
    void Move(int step);
    void Sort(int kind);

    ThumbnailLoader& loader_;
    ImageList order_;  // borrows the list's entries
};

// Runs the dialog over the loader's list; true when the user confirmed a new order.
bool RunReorderDialog(HWND parent, ThumbnailLoader& loader);

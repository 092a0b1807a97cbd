// The frame's client child: holds the thumbnail strip and the picture view as two panes with a
// fixed divider, and shows the start-up splash in their place until it is tapped.
#pragma once

#include "framework/window.h"

class Splitter : public Window {
public:
    Splitter() = default;
    ~Splitter() override;

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows `bitmap` (owned from now on) instead of the panes; null removes it.
    void SetSplash(HBITMAP bitmap);
    bool HasSplash() const { return splash_ != nullptr; }
    // Lays the panes out again (panes arrive with the strip and the view).
    void Layout();
    void SetLayoutSuspended(bool suspended) { layoutSuspended_ = suspended; }

private:
    void Paint();

    HBITMAP splash_ = nullptr;
    bool layoutSuspended_ = false;
};

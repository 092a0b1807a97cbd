// The frame's client child: holds the thumbnail strip and the picture view as two panes with a
// fixed divider, and shows the start-up splash in their place until it is tapped.
#pragma once

#include "framework/window.h"

// Where the thumbnail strip sits (the `PrevPosition` setting).
enum StripPosition : int {
    STRIP_TOP = 0,
    STRIP_LEFT = 1,
    STRIP_BOTTOM = 2,
    STRIP_RIGHT = 3,
};

// Child ids of the two panes.
constexpr UINT ID_STRIP_PANE = 15;
constexpr UINT ID_VIEW_PANE = 16;

class Splitter : public Window {
public:
    Splitter() = default;
    ~Splitter() override;

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows `bitmap` (owned from now on) instead of the panes; null removes it.
    void SetSplash(HBITMAP bitmap);
    bool HasSplash() const { return splash_ != nullptr; }
    // The strip (may be null until it exists) and the view, arranged for `position`.
    void SetPanes(HWND strip, HWND view, StripPosition position);
    // Leaves the bottom rows free for the video position slider.
    void SetSliderShown(bool shown);
    // Places the visible panes; nothing while the layout is suspended.
    void Layout();
    void SetLayoutSuspended(bool suspended) { layoutSuspended_ = suspended; }

    // Where the panes go in a client area of `width` × `height`; exposed for tests.
    struct Arrangement {
        RECT first{}, divider{}, second{};
        bool hasDivider = false;
    };
    Arrangement Arrange(int width, int height, bool firstVisible, bool secondVisible) const;

private:
    void Paint();

    HBITMAP splash_ = nullptr;
    bool layoutSuspended_ = false;
    HWND first_ = nullptr;
    HWND second_ = nullptr;
    bool sideBySide_ = false;
    bool stripFirst_ = true;
    bool sliderShown_ = false;
};

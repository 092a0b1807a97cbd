// The video position slider: a track bar across the bottom of the view, shown while its toggle
// is on and the current image is a clip it can move through. It reports the user's moves; the
// player sets its range once per playback and its position as frames are shown.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <functional>

class PositionSlider {
public:
    // Leaves room for the slider (or takes it back) and answers the area whose bottom rows it
    // takes, in the frame's client coordinates.
    using Room = std::function<RECT(bool shown)>;

    // Creates the track bar hidden, as child `id` of `frame`.
    bool Create(HINSTANCE instance, HWND frame, UINT id, Room room);
    HWND Handle() const { return window_; }

    void Toggle() { wanted_ = !wanted_; }
    // Shown when the toggle is on and the image can be moved through; the view is laid out again.
    void Follow(bool clipShown);
    bool IsShown() const { return shown_; }

    // One position a frame, 0 .. frames - 1, a page a quarter of it. With `mostPositions`,
    // a clip of more frames gets that many positions, each `frames / mostPositions` frames on.
    void SetRange(int32_t frames, int32_t mostPositions = 0);
    // Frames from one position to the next.
    int32_t Step() const { return step_; }
    // Ignored while the user holds the thumb, so playback does not tear it from the pen.
    void SetPosition(int32_t frame);
    // The user's move (WM_HSCROLL code): true with the frame to go to.
    bool UserMoved(WORD code, int32_t& frame);

private:
    HWND window_ = nullptr;
    Room room_;
    bool wanted_ = false;
    bool shown_ = false;
    bool dragging_ = false;
    int32_t step_ = 1;
};

// The positions and the frames between them of a slider over `frames` frames that has at most
// `mostPositions` positions (no limit for 0).
struct SliderScale {
    int32_t positions = 1;
    int32_t step = 1;
};
SliderScale ScaleSlider(int32_t frames, int32_t mostPositions);

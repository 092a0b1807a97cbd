#include "video/position_slider.h"

#include "platform/controls/common_controls.h"
#include "platform/controls/track_bar.h"
#include "platform/display/screen.h"
#include "platform/window/window.h"

namespace {

constexpr int kSliderHeight = 16;
constexpr int kSliderAboveBottom = 42;

}  // namespace

bool PositionSlider::Create(HINSTANCE instance, HWND frame, UINT id, Room room)
{
    room_ = std::move(room);
    RegisterStandardControls();
    RECT client{};
    GetClientRect(frame, &client);
    window_ = CreateWindowEx(0, TRACKBAR_CLASS, u"", WS_CHILD | TBS_HORZ | TBS_NOTICKS, 0,
                             client.bottom - kSliderAboveBottom, ScreenWidth(), kSliderHeight, frame,
                             reinterpret_cast<HMENU>(uintptr_t(id)), instance, nullptr);
    return window_ != nullptr;
}

void PositionSlider::Follow(bool clipShown)
{
    const bool show = wanted_ && clipShown && window_;
    if (show == shown_) return;
    shown_ = show;
    dragging_ = false;
    const RECT place = room_ ? room_(show) : RECT{};
    if (show) {
        SetWindowPos(window_, HWND_TOP, place.left, place.bottom - kSliderHeight, place.right - place.left,
                     kSliderHeight, SWP_SHOWWINDOW);
    } else if (window_) {
        ShowWindow(window_, SW_HIDE);
    }
}

SliderScale ScaleSlider(int32_t frames, int32_t mostPositions)
{
    if (frames < 1) return {};
    if (mostPositions <= 0 || frames <= mostPositions) return {frames, 1};
    return {mostPositions, frames / mostPositions};
}

void PositionSlider::SetRange(int32_t frames, int32_t mostPositions)
{
    if (!window_) return;
    const SliderScale scale = ScaleSlider(frames, mostPositions);
    step_ = scale.step;
    const int32_t last = scale.positions - 1;
    SendMessage(window_, TBM_SETRANGEMIN, FALSE, 0);
    SendMessage(window_, TBM_SETRANGEMAX, TRUE, last);
    SendMessage(window_, TBM_SETPAGESIZE, 0, last / 4 > 0 ? last / 4 : 1);
}

void PositionSlider::SetPosition(int32_t frame)
{
    const int32_t position = frame / step_;
    if (window_ && !dragging_ && SendMessage(window_, TBM_GETPOS, 0, 0) != position)
        SendMessage(window_, TBM_SETPOS, TRUE, position);
}

bool PositionSlider::UserMoved(WORD code, int32_t& frame)
{
    if (!window_) return false;
    if (code == TB_ENDTRACK) {
        dragging_ = false;
        return false;
    }
    dragging_ = code == TB_THUMBTRACK;
    frame = int32_t(SendMessage(window_, TBM_GETPOS, 0, 0)) * step_;
    return true;
}

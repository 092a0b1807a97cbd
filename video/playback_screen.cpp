#include "video/playback_screen.h"

#include "adjust/contrast_brightness.h"
#include "album/image_entry.h"
#include "platform/window/window.h"
#include "video/frame_output.h"
#include "view/picture_view.h"

#include <numeric>

namespace {

// Every 5-6-5 pixel under the contrast and brightness set now, looked up once per playback;
// empty while none is set.
std::vector<uint16_t> VideoTranslation()
{
    if (CurrentContrastBrightness().IsNeutral()) return {};
    std::vector<uint16_t> table(65536);
    std::iota(table.begin(), table.end(), uint16_t(0));
    AdjustVideoPixels(table.data(), table.size());
    return table;
}

}  // namespace

PlaybackScreen::PlaybackScreen(PictureView& view, const ImageEntry& entry)
    : view_(view), entry_(entry), translation_(VideoTranslation())
{
}

PlaybackScreen::~PlaybackScreen() { ReleaseImage(monitorFrame_); }

FrameRequest PlaybackScreen::Request(int32_t index, uint32_t flags)
{
    FrameRequest request;
    request.index = index;
    request.source = view_.Source();
    request.destination = view_.Destination();
    MapWindowPoints(view_.GetHandle(), nullptr, reinterpret_cast<POINT*>(&request.destination), 2);
    request.rotation = entry_.rotation;
    request.flags = flags | (entry_.rotation % 180 != 0 ? SHOWF_QUARTER_TURN : 0);
    request.translation = translation_.empty() ? nullptr : translation_.data();
    request.elsewhere = view_.External().TakesClipFrames() ? this : nullptr;
    return request;
}

void PlaybackScreen::ShowClipFrame(const uint16_t* pixels, int32_t width, int32_t height)
{
    if (!monitorFrame_.header || ImageWidth(monitorFrame_) != width || ImageHeight(monitorFrame_) != height) {
        ReleaseImage(monitorFrame_);
        if (!CreateDib(monitorFrame_, 24, width, height)) return;
    }
    FrameToImage(FramePixels{pixels, width, height}, monitorFrame_);
    view_.CopyToMonitors(monitorFrame_);
}

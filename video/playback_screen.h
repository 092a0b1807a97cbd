// What every frame of one playback is drawn with: the view's rectangles and turn at the moment
// of the frame, the colour adjustment set when playback started, and the external monitor that
// takes the frames when the view sends them there.
#pragma once

#include "imaging/dib_image.h"
#include "imaging/frame_source.h"

#include <cstdint>
#include <vector>

class ImageEntry;
class PictureView;

class PlaybackScreen final : private ClipFrameDisplay {
public:
    PlaybackScreen(PictureView& view, const ImageEntry& entry);
    ~PlaybackScreen();
    PlaybackScreen(const PlaybackScreen&) = delete;
    PlaybackScreen& operator=(const PlaybackScreen&) = delete;

    // Where frame `index` goes now, with `flags` besides the view's own.
    FrameRequest Request(int32_t index, uint32_t flags);

private:
    // The clip's frames on the open VGA monitor, placed as the view places the picture, while
    // the handheld's own screen keeps the still.
    void ShowClipFrame(const uint16_t* pixels, int32_t width, int32_t height) override;

    PictureView& view_;
    const ImageEntry& entry_;
    std::vector<uint16_t> translation_;  // empty while no colour adjustment is set
    DibImage monitorFrame_;
};

// The frame source of clips an outside library decodes a frame at a time (the mp4 library): the
// library hands over one 5-6-5 frame at a time with its time in the clip, and this record holds
// it back until the clock says it is due, draws it, and loops the clip at its end. A frame late
// by more than a moment moves the clock instead of being rushed, so a clip that decodes slower
// than real time plays slowly rather than in bursts.
#pragma once

#include "imaging/frame_source.h"

#include <cstdint>
#include <string>
#include <vector>

class PacedFrameSource : public FrameSource {
public:
    PacedFrameSource(int32_t width, int32_t height);

    bool HasDecoder() const override { return true; }
    int32_t OpenClip(HWND view, const WCHAR* path) override;
    int32_t RenderStill(ImageFile& file, DibImage& image, int32_t index) override;
    int32_t ShowFrame(const FrameRequest& request) override;
    int32_t MillisecondsUntilDue() const override;
    void CloseClip() override;
    void DropPause() override { paused_ = false; }

protected:
    enum class Produced { Frame, End, Nothing };
    struct Frame {
        int64_t timeMs = 0;   // from the start of the clip
        int32_t index = 0;    // what ShowFrame answers once the frame is shown
    };

    // Opens the clip at the host path for playback; false when the player refuses it.
    virtual bool OpenPlayback(const std::string& path) = 0;
    virtual void ClosePlayback() = 0;
    // Decodes the next frame into `frame` (width x height words, top row first).
    virtual Produced Produce(uint16_t* frame, Frame& produced) = 0;
    // Back to the clip's first frame, for looping; false when that fails.
    virtual bool Rewind() = 0;
    // Decodes frame `index` of the clip at the host path into `frame` for a still; false when
    // it cannot.
    virtual bool DecodeStill(const std::string& path, int32_t index, uint16_t* frame) = 0;
    // A still is taken from the playback buffer (`paused`: playback resumes later).
    virtual void StillTaken(bool /*paused*/) {}
    // A paused playback goes on.
    virtual void Resumed() {}

    // The clip moved (a seek): the frame held back is dropped and the clock starts again with
    // the next one.
    void Repositioned();

    // Ends playback even when paused; every subclass calls it from its destructor, where
    // ClosePlayback can still reach the subclass.
    void EndPlayback();

private:
    bool NextFrame();
    void Draw(const FrameRequest& request);
    bool TakeBuffer();

    std::vector<uint16_t> frame_;    // the frame on screen: 5-6-5, top row first
    std::vector<uint16_t> waiting_;  // the next frame, decoded and held back until it is due
    bool open_ = false;
    bool paused_ = false;
    bool pending_ = false;  // `waiting_` holds a frame
    bool drawn_ = false;    // `frame_` has been drawn
    Frame buffered_;  // what `waiting_` holds
    int32_t shown_ = 0;
    int64_t clockStartMs_ = 0;  // when, on the steady clock, time 0 of the clip was due
};

// A frame source's answer to the display buffer that cannot be allocated.
void ShowPlaybackMemoryError();

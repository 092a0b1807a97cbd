// The frame source of MPEG-4 clips, played through the mp4 library: loaded when playback
// starts and freed when it ends. The library numbers frames from 1 and answers the end of the
// clip with -666, after which the count starts at 1 again. It reports no frame count; the
// clip's container index gives it, for stepping, pausing and the slider (a clip whose index
// cannot be read plays without them).
#pragma once

#include "video/mp4_library.h"
#include "video/paced_frame_source.h"

class Mp4FrameSource final : public PacedFrameSource {
public:
    // `frames`: the clip's frame count (0: unknown). `library`: the device path of the mp4 library.
    Mp4FrameSource(int32_t width, int32_t height, int32_t frames, std::u16string library);
    ~Mp4FrameSource() override { EndPlayback(); }

    int32_t ClipFrames() const override { return frames_; }
    bool Pausable() const override { return true; }
    void SeekClip(int32_t frame) override;

private:
    bool OpenPlayback(const std::string& path) override;
    void ClosePlayback() override { library_.Close(); }
    Produced Produce(uint16_t* frame, Frame& produced) override;
    bool Rewind() override;
    bool DecodeStill(const std::string& path, int32_t index, uint16_t* frame) override;

    const int32_t frames_;
    std::u16string libraryPath_;
    Mp4Library library_;
    int32_t number_ = 1;  // the library's number of the next frame
};

// The frames of the MP4 clip at the host path as its container's index counts them (the
// samples of its first video track); 0 when the index cannot be read.
int32_t CountMp4Frames(const std::string& path);

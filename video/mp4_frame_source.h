// The frame source of MPEG-4 clips, played through the mp4 library: loaded when playback
// starts and freed when it ends. The library numbers frames from 1 and answers the end of the
// clip with -666, after which the count starts at 1 again. It cannot report a frame count, so
// these clips have no stepping and no slider, and ShowFrame always answers 0.
#pragma once

#include "video/mp4_library.h"
#include "video/paced_frame_source.h"

class Mp4FrameSource final : public PacedFrameSource {
public:
    // `library`: the device path of the mp4 library.
    Mp4FrameSource(int32_t width, int32_t height, std::u16string library);
    ~Mp4FrameSource() override { EndPlayback(); }

private:
    bool OpenPlayback(const std::string& path) override;
    void ClosePlayback() override { library_.Close(); }
    Produced Produce(uint16_t* frame, Frame& produced) override;
    bool Rewind() override;
    bool DecodeStill(const std::string& path, int32_t index, uint16_t* frame) override;

    std::u16string libraryPath_;
    Mp4Library library_;
    int32_t number_ = 1;  // the library's number of the next frame
};

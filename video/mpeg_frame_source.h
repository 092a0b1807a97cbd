// The frame source of MPEG-1/2 clips, played through the MPEG engine. The clip keeps its own
// copy of the engine from its first playback until the image is freed, so playing it again
// does not reopen the file; stills (the first frame, stepping) are read through a copy of their
// own. Pausable, with a slider over the frame count the clip's length suggests.
#pragma once

#include "video/mpeg_engine.h"
#include "video/paced_frame_source.h"

class MpegFrameSource final : public PacedFrameSource {
public:
    MpegFrameSource(int32_t width, int32_t height, int32_t frames, MpegEngineSource source);
    ~MpegFrameSource() override;

    int32_t ClipFrames() const override { return frames_; }
    bool Pausable() const override { return true; }
    void SeekClip(int32_t frame) override;

private:
    bool OpenPlayback(const std::string& path) override;
    void ClosePlayback() override {}
    Produced Produce(uint16_t* frame, Frame& produced) override;
    bool Rewind() override;
    bool DecodeStill(const std::string& path, int32_t index, uint16_t* frame) override;
    void StillTaken(bool paused) override;
    void Resumed() override;

    const int32_t frames_;
    MpegEngineSource source_;
    MpegEngine engine_;
    std::string openedPath_;     // the clip the playback engine has open
    bool deliverCurrent_ = false;  // the next frame is the engine's current one (after a seek)
};

// Reads frame `index` of the MPEG clip at the host path through a still-mode engine into
// `frame` (allocated here, 5-6-5, top row first) with its size and the frame count the engine
// suggests. The engine's loading result, or NOT_LOADABLE when the clip itself fails.
MpegEngine::Loading ReadMpegStill(const MpegEngineSource& source, const std::string& path, int32_t index,
                                  std::vector<uint16_t>& frame, int& width, int& height, int32_t& frames);

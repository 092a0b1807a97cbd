// The frame source of MPEG-1/2 clips, played by the MPEG engine. The engine paces the clip on
// its own and hands each frame back through a callback; the player's engine loop draws them and
// watches the engine's window (video/engine_playback.cpp). The clip keeps its own copy of the
// engine from its first playback until the image is freed, so playing it again does not reopen
// the file; stills (the first frame, stepping) are read through a copy of their own. Pausable,
// with a slider over the frame count the clip's length suggests.
#pragma once

#include "imaging/frame_source.h"
#include "video/mpeg_engine.h"

#include <string>
#include <vector>

class MpegFrameSource final : public FrameSource {
public:
    MpegFrameSource(int32_t width, int32_t height, int32_t frames, MpegEngineSource source);
    ~MpegFrameSource() override;

    bool HasDecoder() const override { return true; }
    PlaybackKind Kind() const override { return PlaybackKind::Engine; }
    int32_t ClipFrames() const override { return frames_; }
    bool Pausable() const override { return true; }
    int32_t OpenClip(HWND view, const WCHAR* path) override;
    int32_t RenderStill(ImageFile& file, DibImage& image, int32_t index) override;
    void CloseClip() override;
    void DropPause() override { paused_ = false; }

    // The playback engine, started from the first OpenClip on.
    MpegEngine& Engine() { return engine_; }
    // Keeps a frame the engine delivered (width x height words): the one a stop or a pause
    // leaves in the image.
    void Keep(const uint16_t* frame);

private:
    const int32_t frames_;
    MpegEngineSource source_;
    MpegEngine engine_;
    std::string openedPath_;      // the clip the playback engine has open
    std::vector<uint16_t> kept_;  // the frame delivered last: 5-6-5, top row first
    bool open_ = false;
    bool paused_ = false;
    bool delivered_ = false;      // `kept_` holds a frame of this playback
};

// Reads frame `index` of the MPEG clip at the host path through a still-mode engine into
// `frame` (allocated here, 5-6-5, top row first) with its size and the frame count the engine
// suggests. The engine's loading result, or NOT_LOADABLE when the clip itself fails.
MpegEngine::Loading ReadMpegStill(const MpegEngineSource& source, const std::string& path, int32_t index,
                                  std::vector<uint16_t>& frame, int& width, int& height, int32_t& frames);

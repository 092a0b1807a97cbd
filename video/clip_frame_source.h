// The frame source of AVI and QuickTime clips: plays the clip into the view through direct
// display access, timed by its sound when it has sound and by the clock otherwise, decoding in
// 5-6-5 for the screen and in 24 bits for stills. When decoding falls behind, frames are
// dropped (decoded without being drawn, or skipped to a key frame) rather than the clock being
// stretched.
#pragma once

#include "imaging/frame_source.h"
#include "net/clip_preload.h"
#include "net/remote_file.h"
#include "video/clip_reader.h"
#include "video/clip_sound.h"
#include "video/clip_sound_track.h"
#include "video/clip_timeline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ClipFrameSource final : public FrameSource {
public:
    // Microseconds of a steady clock; tests give their own.
    using Clock = std::function<int64_t()>;

    ClipFrameSource(int32_t clipFrames, int32_t width, int32_t height, Clock clock = {});
    ~ClipFrameSource() override;

    bool HasDecoder() const override { return true; }
    int32_t ClipFrames() const override { return clipFrames_; }
    bool Pausable() const override { return true; }

    int32_t OpenClip(HWND view, const WCHAR* path) override;
    int32_t RenderStill(ImageFile& file, DibImage& image, int32_t index) override;
    int32_t ShowFrame(const FrameRequest& request) override;
    int32_t MillisecondsUntilDue() const override;
    void SeekClip(int32_t frame) override;
    void CloseClip() override;
    void DropPause() override { paused_ = false; }
    bool Streaming() const override { return remote_ != nullptr; }
    int32_t DownloadPercent() const override;
    bool NextFrameArrived() const override;
    bool DownloadComplete() const override;
    UINT FailureMessage() const override;

    // Makes the clip one read from a web server through `remote`, whose blocks `preload`
    // brings in the background (null when it could not start).
    void StreamFrom(std::shared_ptr<RemoteFile> remote, ClipContainer container, std::shared_ptr<ClipPreload> preload);

    bool IsPaused() const { return paused_; }
    bool HasSound() const { return sound_.IsOpen(); }
    // The frame now in the playback buffer (-1: none).
    int32_t BufferFrame() const { return bufferFrame_; }
    const std::vector<uint16_t>& PlaybackBuffer() const { return frame_; }
    // How far the picture on screen is from the sound heard, in microseconds (0 without sound).
    int64_t PictureLeadUs();

private:
    bool OpenReader(const std::string& path);
    void CloseReader();
    // Brings `buffer` (holding frame `held`, -1 for none) to frame `target`: onwards from the
    // frame it holds, or from the last key frame when that is closer. Stops early (with `held`
    // before the target) once `deadlineUs` has passed. False when a frame cannot be decoded.
    bool DecodeTo(uint32_t target, uint8_t* buffer, int32_t& held, bool bgr24, int64_t deadlineUs);
    void Restart(uint32_t frame);
    void SyncClockToSound();
    // The frame the clock says is due, and the loop pass it belongs to.
    uint32_t DueFrame(uint32_t& pass) const;
    void Draw(const FrameRequest& request);
    // Redraws the frame on screen while the next one is still downloading; the sound waits.
    int32_t Wait(const FrameRequest& request);
    int64_t Now() const { return clock_(); }

    const int32_t clipFrames_;
    Clock clock_;
    std::string path_;
    std::shared_ptr<RemoteFile> remote_;
    ClipContainer container_ = ClipContainer::Avi;
    std::shared_ptr<ClipPreload> preload_;
    bool waiting_ = false;
    ClipReader reader_;
    bool readerOpen_ = false;
    std::unique_ptr<ClipTimeline> timeline_;
    std::unique_ptr<ClipSoundTrack> track_;
    ClipSound sound_;
    std::vector<uint16_t> frame_;  // the playback buffer: 5-6-5, top row first
    std::vector<uint16_t> overlayHidden_;  // the pixels the progress overlay covers during a draw
    int32_t bufferFrame_ = -1;
    std::vector<uint8_t> still_;   // 24-bit decodes for stepping
    int32_t stillFrame_ = -1;
    bool paused_ = false;
    uint32_t next_ = 0;            // the frame to show next, in loop pass `pass_`
    uint32_t pass_ = 0;
    int32_t shown_ = -1;
    int64_t passStartUs_ = 0;      // when, on the clock, frame time 0 of `clockPass_` was due
    uint32_t clockPass_ = 0;
};

// The playback controller inside the picture view: the video commands (start, pause, stop,
// stepping, the position slider, Save Single Frame) and the frame loop that plays a clip on the
// user-interface thread, pumping the message queue between frames. The play state lives in the
// view, where the frame reads it.
//
// Commands that arrive during the frame loop are run by the loop's pump. Those that leave the
// clip (another entry, Exit, closing the window) end the loop before they run; anything that
// frees the image meanwhile cannot free the frame source the loop holds.
#pragma once

#include "video/position_slider.h"

#include "platform/win_types.h"

#include <cstdint>
#include <string>

class ImageEntry;
struct MSG;
class MpegFrameSource;
class PictureView;
class ThumbnailLoader;
struct CodecRegistry;
struct FrameSource;
struct LoadedImage;

// Command ids of the player.
constexpr UINT ID_PLAY_VIDEO_COMMAND = 30060;
constexpr UINT ID_START_VIDEO_COMMAND = 30090;
constexpr UINT ID_STOP_VIDEO_COMMAND = 30091;
constexpr UINT ID_FIRST_FRAME_COMMAND = 30092;
constexpr UINT ID_PREVIOUS_FRAME_COMMAND = 30093;
constexpr UINT ID_NEXT_FRAME_COMMAND = 30094;
constexpr UINT ID_LAST_FRAME_COMMAND = 30095;
constexpr UINT ID_SAVE_SINGLE_FRAME = 17301;
constexpr UINT ID_SHOW_HIDE_SLIDER = 17323;
constexpr UINT ID_POSITION_SLIDER = 17324;  // the slider's child id
constexpr UINT ID_OPEN_HOSTED_CLIP = 17777;  // opens the current clip in the hosted player

class VideoPlayer {
public:
    VideoPlayer(PictureView& view, ThumbnailLoader& loader, CodecRegistry& codecs);
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Creates the hidden position slider as a child of the frame window.
    bool Create(HINSTANCE instance, HWND frame, PositionSlider::Room sliderRoom);

    bool TakesCommand(UINT id) const;
    void RunCommand(UINT id);
    // 1 available, 0 unavailable, -1 no opinion.
    int QueryCommandState(UINT id) const;

    bool IsPlaying() const;
    // A clip drawn straight to the display (it pauses rather than stops).
    bool IsDirectDisplayClip() const;
    // Stops playback: a sound at once, a clip once the loop has finished its frame.
    void Stop();
    // Before the current image changes: stops, forgets a pause and hides the slider.
    void Leave();
    // After the view shows another entry: the frame index and the slider follow it.
    void EntryShown();
    // After the view shows an entry that failed to load.
    void EntryFailed(const ImageEntry& entry);
    // WM_HSCROLL from the slider.
    void OnSlider(WORD code, HWND from);
    // Frames shown by the current or last playback, for tests and the benchmark.
    int32_t FrameIndex() const { return frameIndex_; }

private:
    // The slider's positions over an engine clip; a longer clip moves several frames a position.
    static constexpr int32_t kMostEngineSliderPositions = 500;

    FrameSource* CurrentSource() const;
    LoadedImage* CurrentImage() const;
    bool Playable() const;
    void SetState(int state);
    void Start();
    void Pause();
    void Step(UINT id);
    void ShowStill(int32_t index);
    void ToggleSlider();
    // Whether the slider can move through the current image, and its range for it.
    bool SliderFits() const;
    void SetSliderRange(const FrameSource& source);
    void OpenHostedClip();
    // Drops the entry's picture and has the frame show the entry again, which loads it anew.
    void Reload(ImageEntry& entry);
    void RefreshToolBar() const;

    // video_frame_loop.cpp
    void PlayFrames(ImageEntry& entry, FrameSource& source, const std::u16string& path);
    bool Pump(DWORD waitMs);
    static bool EndsPlayback(const MSG& message);
    void Dispatch(MSG& message);
    void FinishPlayback(ImageEntry& entry, FrameSource& source);
    bool StillCurrent(const ImageEntry& entry, const FrameSource& source) const;

    // engine_playback.cpp
    void PlayEngineClip(ImageEntry& entry, MpegFrameSource& source, const std::u16string& path);
    void ToggleEnginePause();

    PictureView& view_;
    ThumbnailLoader& loader_;
    CodecRegistry& codecs_;
    HINSTANCE instance_ = nullptr;
    HWND frame_ = nullptr;
    PositionSlider slider_;
    int32_t frameIndex_ = 0;
    int32_t pendingSeek_ = -1;
    // The entry whose clip the hosted player could not open, during its visit.
    struct HostedFailure {
        uint64_t entry = 0;
        bool reloaded = false;
        bool told = false;
    } hostedFailure_;
    uint64_t warnedEntry_ = 0;    // the serial of the entry the missing control was last told for
};

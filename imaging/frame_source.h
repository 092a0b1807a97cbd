// The per-clip record a video, sound or link reader hangs on its image: what the picture view
// asks of a playable image. The image owns one reference and gives it up when it is released;
// the player holds another while it plays, so a command that frees the image during playback
// (a strip deletion, a new open) never frees the record the frame loop is using. The media
// readers derive their own records from this one.
#pragma once

#include "platform/win_types.h"

#include <atomic>
#include <cstdint>

class ImageFile;
struct DibImage;

// Flags of ShowFrame.
constexpr uint32_t SHOWF_FULL_SCREEN = 0x1;    // the view fills the whole screen
constexpr uint32_t SHOWF_QUARTER_TURN = 0x2;   // the picture is turned by 90 or 270 degrees
constexpr uint32_t SHOWF_RESTART = 0x100;      // first call of a playback: from the beginning
constexpr uint32_t SHOWF_OVERLAY = 0x200;      // an overlay is passed
constexpr uint32_t SHOWF_WAITING = 0x1000;     // only redraw the frame already in the buffer

// RenderStill's indexes besides a frame number.
constexpr int32_t STILL_FROM_BUFFER = -1;       // the frame now in the playback buffer
constexpr int32_t STILL_FROM_BUFFER_PAUSED = -2;  // as -1, and the next OpenClip resumes

// How the player drives a record.
enum class PlaybackKind {
    Frames,  // the player runs the frame loop and ShowFrame draws each frame
    Engine,  // an outside engine paces the clip and hands each frame back to the player to draw
    Sound,   // OpenClip starts playback on its own (sound files); CloseClip ends it
    Hosted,  // a hosted outside player shows and plays the clip in a window of its own
};

// Takes the frames of a clip in place of the display (an external monitor that shows the clip
// while the handheld's own screen does not): 5-6-5 pixels, top row first, `width` words a row.
struct ClipFrameDisplay {
    virtual void ShowClipFrame(const uint16_t* pixels, int32_t width, int32_t height) = 0;

protected:
    ~ClipFrameDisplay() = default;
};

// Where and how ShowFrame draws.
struct FrameRequest {
    const uint16_t* overlay = nullptr;  // 104 x 20 RGB 5-6-5 pixels, or null
    int32_t index = 0;                  // a negative index restarts at frame 0
    RECT source{};                      // the visible part of the picture, in displayed pixels
    RECT destination{};                 // where it lands, in screen pixels
    int32_t rotation = 0;               // the view's turn: 0, 90, 180 or 270 (-90, -180, -270)
    uint32_t flags = 0;
    const uint16_t* translation = nullptr;  // 65,536 5-6-5 entries of the colour adjustment, or null
    ClipFrameDisplay* elsewhere = nullptr;  // when set, frames go there instead of the display
};

struct FrameSource {
    FrameSource() = default;
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;
    virtual ~FrameSource() = default;

    // Still count: a count above 1 marks the image as playable (2 for clips).
    int32_t frameCount = 0;
    int32_t width = 0;
    int32_t height = 0;

    // Whether RenderStill can decode; records of clips that cannot be stepped have none.
    virtual bool HasDecoder() const { return false; }
    virtual PlaybackKind Kind() const { return PlaybackKind::Frames; }
    // Video frames of the clip, for stepping and the position slider; 0 when it has none.
    virtual int32_t ClipFrames() const { return 0; }
    // Whether a playing clip pauses instead of stopping when Start is pressed again.
    virtual bool Pausable() const { return false; }
    // Frames the player draws straight to the display (clips, not sound files or hosted players).
    bool DrawsDirectly() const { return (Kind() == PlaybackKind::Frames || Kind() == PlaybackKind::Engine) && Pausable(); }

    // Prepares playback of the clip at `path` for the view's window; resumes a paused clip.
    // 0 on success.
    virtual int32_t OpenClip(HWND /*view*/, const WCHAR* /*path*/) { return -1; }
    // Index 0 or more: decodes that frame of the clip into the image; STILL_FROM_BUFFER and
    // STILL_FROM_BUFFER_PAUSED: the frame in the playback buffer. Returns an image error code.
    virtual int32_t RenderStill(ImageFile& file, DibImage& image, int32_t index) = 0;
    // Draws the frame that is due and returns its index (the frame on screen), or -1 when a
    // frame could not be read or decoded.
    virtual int32_t ShowFrame(const FrameRequest& /*request*/) { return -1; }
    // Milliseconds until the next frame is due (0: now), for the player to wait without
    // spinning.
    virtual int32_t MillisecondsUntilDue() const { return 0; }
    // Makes `frame` the next one shown (the position slider).
    virtual void SeekClip(int32_t /*frame*/) {}
    // Ends playback and frees the decoder, buffers and sound, unless the clip is paused.
    virtual void CloseClip() {}
    // Forgets a pause (the clip is left): the next CloseClip frees everything.
    virtual void DropPause() {}
    // Whether playback of a Sound record is still going (a sound ends by itself).
    virtual bool IsSounding() const { return false; }

    // Clips read from a web server while they play: whether this is one, how far its download
    // is (0 … 100 percent, above 100 once done, kNoDownloadProgress when there is none to show),
    // and whether the bytes of the frame due next are in.
    static constexpr int32_t kNoDownloadProgress = 255;
    virtual bool Streaming() const { return false; }
    virtual int32_t DownloadPercent() const { return kNoDownloadProgress; }
    virtual bool NextFrameArrived() const { return true; }
    // False while some of the clip is still to come from its web server.
    virtual bool DownloadComplete() const { return true; }
    // The string id of the message that says why the clip cannot be played on; 0 for none.
    virtual UINT FailureMessage() const { return 0; }

    // References: the image's and the player's.
    void AddReference() { references_.fetch_add(1); }
    // Drops a reference; the last one deletes the record.
    void Release()
    {
        if (references_.fetch_sub(1) == 1) delete this;
    }
    // False once the image that carried the record let it go.
    bool Attached() const { return attached_.load(); }
    void Detach() { attached_.store(false); }

private:
    std::atomic<int> references_{1};  // the image's
    std::atomic<bool> attached_{true};
};

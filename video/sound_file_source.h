// MP3 files as playable images: a placeholder picture with a frame source whose start and stop
// drive the audio engine, which plays the file on its own worker and repeats it until stopped.
#pragma once

#include "audio/mp3_playback.h"
#include "imaging/frame_source.h"

class SoundFileSource final : public FrameSource {
public:
    // `options` chooses the output (tests record into a WAV file); the file repeats.
    explicit SoundFileSource(Mp3Playback::Options options = {});
    ~SoundFileSource() override { playback_.Stop(); }

    PlaybackKind Kind() const override { return PlaybackKind::Sound; }
    int32_t OpenClip(HWND view, const WCHAR* path) override;
    int32_t RenderStill(ImageFile& file, DibImage& image, int32_t index) override;
    void CloseClip() override { playback_.Stop(); }
    bool IsSounding() const override { return playback_.IsPlaying(); }

private:
    Mp3Playback::Options options_;
    Mp3Playback playback_;
};

// Whether the file holds MPEG audio the engine can decode (a frame is found near its start).
bool LooksLikeMpegAudio(const char* path);

// The picture a sound file shows: a note on white, `size` pixels square, 24 bits.
bool DrawSoundPlaceholder(DibImage& image, int size);

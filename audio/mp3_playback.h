// Playing an MP3 file: the engine with the file input, the MPEG audio codec, the program's
// output filter and an output module, driven by a worker thread that plays frame after frame
// and repeats the file until stopped. The worker and the caller meet only through atomic
// flags that the worker polls every 10 ms.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "audio/audio_module.h"

class Mp3Playback {
public:
    struct Options {
        bool repeat = true;                        // start again at the end (the picture view always asks)
        const AudioOutputModule* output = nullptr; // null: the wave output on the default device
        std::string outputName;                    // device or file name for the output module
    };

    Mp3Playback() = default;
    Mp3Playback(const Mp3Playback&) = delete;
    Mp3Playback& operator=(const Mp3Playback&) = delete;
    ~Mp3Playback() { Stop(); }

    // Builds and opens the engine for the file and starts the worker. Any failure abandons the
    // start and returns the engine's result code (the file: -500, the device: -509/-511/-512).
    int Start(const std::string& path, const Options& options);
    // Stops system sounds and the worker, waiting at most 2000 ms. When it returns the worker
    // has ended and the engine is gone; only a worker that does not end in time is left to
    // finish alone and release the engine itself.
    void Stop();
    void SetPaused(bool paused);
    // True from Start until Stop, or until the file ended without repetition.
    bool IsPlaying() const;

    struct Session;

private:
    std::shared_ptr<Session> session_;
    std::thread worker_;
};

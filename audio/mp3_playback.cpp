#include "audio/mp3_playback.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio/audio_decoder.h"
#include "audio/file_input_module.h"
#include "audio/mpeg_codec_module.h"
#include "audio/output_filter.h"
#include "audio/wave_output_module.h"
#include "platform/sound/play_sound.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr auto kStopWait = std::chrono::milliseconds(2000);

}  // namespace

// Shared by the caller and the worker. Normally the caller tears it down after the worker has
// ended; only a worker that does not end within Stop's bound keeps it and tears it down itself
// when it ends, so the engine is never freed while the worker may still use it.
struct Mp3Playback::Session {
    AudioDecoder* engine = nullptr;
    bool repeat = false;
    std::atomic<int> playing{0};
    std::atomic<int> stop{0};
    std::atomic<int> paused{0};
    std::atomic<int> looping{0};
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;   // the worker has returned from its loop

    ~Session()
    {
        if (!engine)
            return;
        if (OutputControl(engine, OUTPUT_DRAIN) != AUDIO_ERR_INTERNAL)
            OutputClose(engine);
        DecoderDelete(engine);
    }
};

namespace {

using Session = Mp3Playback::Session;

void WaitForStop(Session& s)
{
    while (!s.stop.load())
        std::this_thread::sleep_for(kPollInterval);
}

void PlayLoop(Session& s)
{
    while (!s.playing.load() && !s.stop.load())
        std::this_thread::sleep_for(kPollInterval);
    bool lastFailed = false;
    bool playedSinceStart = false;   // a pass over the file that found no frame does not repeat
    bool devicePaused = false;       // the worker alone touches the output while it runs
    while (!s.stop.load()) {
        const bool paused = s.paused.load() != 0;
        if (paused != devicePaused) {
            OutputPause(s.engine, paused);
            devicePaused = paused;
        }
        if (paused) {
            std::this_thread::sleep_for(kPollInterval);
            continue;
        }
        // After a failed frame the next one is only decoded, to find the stream again.
        const int result = lastFailed ? DecodeFrame(s.engine) : PlayFrame(s.engine);
        lastFailed = result != AUDIO_OK;
        playedSinceStart = playedSinceStart || result == AUDIO_OK;
        if (result == AUDIO_OK || result == AUDIO_ERR_RESYNC)
            continue;
        const bool canRepeat = result == AUDIO_ERR_END_OF_INPUT && playedSinceStart;
        if (!s.looping.load() || !canRepeat) {
            WaitForStop(s);
            return;
        }
        if (!s.repeat) {
            // The clip counts as played only once the device has sounded its last buffer, so a
            // caller that stops it then does not cut off the end. The device is given back at
            // once: other sounds must not wait for the caller to notice.
            OutputControl(s.engine, OUTPUT_DRAIN);
            OutputClose(s.engine);
            PlaySound(nullptr, nullptr, 0);
            s.playing = 0;
            return;
        }
        if (InputSeek(s.engine, 0) != AUDIO_OK) {
            WaitForStop(s);
            return;
        }
        lastFailed = false;
        playedSinceStart = false;
    }
}

void Worker(std::shared_ptr<Session> session)
{
    PlayLoop(*session);
    {
        std::lock_guard lock(session->doneLock);
        session->done = true;
    }
    session->doneSignal.notify_all();
}

int OpenEngine(Session& s, const std::string& path, const Mp3Playback::Options& options)
{
    int result = DecoderNew(&s.engine);
    if (result != AUDIO_OK)
        return result;
    const AudioOutputModule* outputModule = options.output ? options.output : &kWaveOutputModule;
    const int input = RegisterInputModule(s.engine, &kFileInputModule);
    const int output = RegisterOutputModule(s.engine, outputModule);
    const int codec = RegisterCodecModule(s.engine, &kMpegCodecModule);
    if (input < 0 || output < 0 || codec < 0)
        return AUDIO_ERR_INTERNAL;
    if ((result = InputNew(s.engine, path.c_str(), input)) != AUDIO_OK ||
        (result = InputOpen(s.engine)) != AUDIO_OK ||
        (result = OutputNew(s.engine, options.outputName.c_str(), output)) != AUDIO_OK ||
        (result = AddFilter(s.engine, &kOutputFilter, 0)) != AUDIO_OK)
        return result;
    return OutputOpen(s.engine);
}

}  // namespace

int Mp3Playback::Start(const std::string& path, const Options& options)
{
    Stop();
    auto session = std::make_shared<Session>();
    session->repeat = options.repeat;
    const int result = OpenEngine(*session, path, options);
    if (result != AUDIO_OK)
        return result;   // the session's teardown releases what was opened
    session->playing = 1;
    session->looping = 1;
    worker_ = std::thread(Worker, session);
    session_ = std::move(session);
    return AUDIO_OK;
}

void Mp3Playback::Stop()
{
    if (!session_)
        return;
    std::shared_ptr<Session> session = std::move(session_);
    PlaySound(nullptr, nullptr, 0);
    session->playing = 0;
    session->stop = 1;
    // The device drops what it holds first, so a worker waiting for a buffer gets it at once.
    OutputMessage(session->engine, WAVE_OUTPUT_INTERRUPT, nullptr);
    bool ended = false;
    {
        std::unique_lock lock(session->doneLock);
        ended = session->doneSignal.wait_for(lock, kStopWait, [&] { return session->done; });
    }
    if (ended) {
        worker_.join();
        session.reset();  // the engine goes here, after the worker
    } else {
        worker_.detach();  // the worker still holds the session and releases it when it ends
    }
}

void Mp3Playback::SetPaused(bool paused)
{
    if (!session_)
        return;
    session_->paused = paused ? 1 : 0;
}

bool Mp3Playback::IsPlaying() const
{
    return session_ && session_->playing.load() != 0;
}

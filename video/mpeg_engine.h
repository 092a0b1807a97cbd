// The MPEG engine, kept scrambled beside the program as codecs.dat. Loading reads the file,
// unscrambles it, checks the result against the digest the build recorded, and loads exactly
// those checked bytes from memory, so nothing on disk can be swapped in between and nothing is
// left behind. A damaged or replaced codecs.dat loads nothing. Each MpegEngine is its own
// copy of the engine: the still reader and a playing clip never disturb each other.
#pragma once

#include "outside/mpeg_engine/mpeg_engine_api.h"
#include "platform/system/dynamic_library.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using CodecsDatDigest = std::array<uint8_t, 32>;

// Where the engine comes from: the data file's device path and the digest its unscrambled
// bytes must have. Tests give their own.
struct MpegEngineSource {
    std::u16string dataFile;
    CodecsDatDigest digest{};
};

// codecs.dat in the program's folder, with the digest of the engine this program was built with.
MpegEngineSource InstalledMpegEngine();

class MpegEngine {
public:
    enum Mode : int32_t { STILLS = 0, PLAYBACK = 1 };
    enum Loading { LOADED, NO_DATA_FILE, DAMAGED, NOT_LOADABLE };

    explicit MpegEngine(MpegEngineSource source);
    MpegEngine(const MpegEngine&) = delete;
    MpegEngine& operator=(const MpegEngine&) = delete;
    ~MpegEngine() { Unload(); }

    // Loads the engine (unless it is loaded) and starts it in `mode`.
    Loading Load(Mode mode);
    // Shuts the engine down and frees it.
    void Unload();
    bool IsLoaded() const { return library_ != nullptr; }
    // The engine's playback window, whose messages the player watches (started for playback).
    HWND Window() const { return window_; }

    // The entries, valid while loaded.
    int32_t Open(const char* path, MpegStillRecord* record)
    {
        paused_ = false;
        return open_(path, record);
    }
    int32_t Run(MpegFrameCallback callback) const { return run_(callback, 0); }
    // Frames were left undrawn a while and are wanted again.
    void ResumeDrawing() { drawing_(0, reinterpret_cast<intptr_t>(&library_)); }
    void Deliver(MpegFrameCallback callback) const { deliver_(callback, 0); }
    void Pause(bool pause)
    {
        paused_ = pause;
        pause_(pause ? 1 : 0, &library_);
    }
    bool IsPaused() const { return paused_; }
    // Seeks to slider `position` of `step` frames each.
    void Seek(int32_t position, int32_t step = 1) const { seek_(position * step, step, position); }

private:
    bool Bind();

    MpegEngineSource source_;
    HMODULE library_ = nullptr;
    HWND window_ = nullptr;
    bool paused_ = false;
    MpegStartFn start_ = nullptr;
    MpegOpenFn open_ = nullptr;
    MpegShutdownFn shutdown_ = nullptr;
    MpegRunFn run_ = nullptr;
    MpegDrawingFn drawing_ = nullptr;
    MpegDeliverFn deliver_ = nullptr;
    MpegPauseFn pause_ = nullptr;
    MpegSeekFn seek_ = nullptr;
};

// The engine's packed size: width in the low 16 bits, the height's absolute value from the high
// 16 bits. False for a size that is zero or not positive.
bool UnpackMpegSize(int32_t packed, int& width, int& height);

// Reads codecs.dat and unscrambles it; false when it cannot be read.
bool ReadCodecsDat(const std::u16string& dataFile, std::vector<uint8_t>& engine);
// SHA-256 of `bytes`; false when the hash functions are not available.
bool Sha256(const std::vector<uint8_t>& bytes, CodecsDatDigest& digest);

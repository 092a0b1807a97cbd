// Helpers of the audio tests: a scratch folder, fixtures made with outside encoders, our
// decoder's floating-point output and the reference decoder's, and their comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Path(const std::string& name) const { return root_ + "/" + name; }

private:
    std::string root_;
};

// Runs a shell command quietly; true when it exits with 0.
bool RunCommand(const std::string& command);
bool HaveTool(const std::string& name);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

struct DecodedAudio {
    std::vector<float> samples;   // interleaved
    int channels = 0;
    int sampleRate = 0;
    int frames = 0;
    int damaged = 0;
};

// Our decoder over bytes in memory, frame by frame, with a cap on calls so a fault that stops
// progress fails the test instead of hanging it.
DecodedAudio DecodeWithOurDecoder(const std::vector<uint8_t>& bytes);

// The reference decoder's 32-bit float output (no gapless trimming, so it lines up with ours).
std::vector<float> DecodeWithReference(const std::string& path);
// ffmpeg's floating-point MP3 decoder, for streams without an encoder-delay tag (it trims by it).
std::vector<float> DecodeWithFfmpeg(const std::string& path);

struct Difference {
    double rms = 0;
    double peak = 0;
    size_t compared = 0;
};
Difference Compare(const std::vector<float>& ours, const std::vector<float>& reference);

// The full-accuracy bounds for a decoder's output, as fractions of full scale.
constexpr double kFullAccuracyRms = 8.8099e-6;   // 2^-15 / sqrt(12)
constexpr double kFullAccuracyPeak = 6.1035e-5;  // 2^-14

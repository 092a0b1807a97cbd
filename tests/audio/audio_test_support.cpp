#include "tests/audio/audio_test_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/mpeg/mpeg_audio_stream.h"

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nimbalo-audio-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    if (!root_.empty())
        std::filesystem::remove_all(root_, ignored);
}

bool RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool HaveTool(const std::string& name)
{
    return RunCommand("command -v " + name);
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {

struct MemorySource {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

int ReadMemory(void* context, uint8_t* buffer, int count)
{
    auto* source = static_cast<MemorySource*>(context);
    const size_t left = source->bytes->size() - source->position;
    const size_t n = std::min(left, size_t(count));
    if (n > 0) std::memcpy(buffer, source->bytes->data() + source->position, n);
    source->position += n;
    return int(n);
}

}  // namespace

DecodedAudio DecodeWithOurDecoder(const std::vector<uint8_t>& bytes)
{
    MemorySource source{&bytes};
    MpegAudioStream stream(ReadMemory, &source);
    DecodedAudio out;
    std::vector<float> pcm(kMpegMaxFrameSamples);
    // Every call consumes at least one byte or a whole frame, so this many always suffice.
    const size_t maxCalls = bytes.size() + 16;
    for (size_t call = 0; call < maxCalls; ++call) {
        MpegFrameHeader header;
        const int n = stream.DecodeNextFrame(pcm.data(), &header);
        if (n == MPEG_STREAM_END)
            break;
        if (n < 0) {
            ++out.damaged;
            continue;
        }
        ++out.frames;
        out.channels = header.channels;
        out.sampleRate = header.sampleRate;
        out.samples.insert(out.samples.end(), pcm.begin(), pcm.begin() + n * header.channels);
    }
    return out;
}

namespace {

// Runs a decoder command that writes raw 32-bit floats to a file and reads them back.
std::vector<float> DecodeToFloats(const std::string& command, const std::string& raw)
{
    if (!RunCommand(command))
        return {};
    const std::vector<uint8_t> bytes = ReadBytes(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace

std::vector<float> DecodeWithReference(const std::string& path)
{
    const std::string raw = path + ".ref.f32";
    return DecodeToFloats("mpg123 -q --no-gapless -e f32 -O '" + raw + "' '" + path + "'", raw);
}

std::vector<float> DecodeWithFfmpeg(const std::string& path)
{
    const std::string raw = path + ".ffmpeg.f32";
    return DecodeToFloats("ffmpeg -loglevel error -y -c:a mp3float -i '" + path + "' -f f32le '" + raw + "'", raw);
}

Difference Compare(const std::vector<float>& ours, const std::vector<float>& reference)
{
    Difference d;
    d.compared = std::min(ours.size(), reference.size());
    double sum = 0;
    for (size_t i = 0; i < d.compared; ++i) {
        const double e = double(ours[i]) - double(reference[i]);
        sum += e * e;
        d.peak = std::max(d.peak, std::abs(e));
    }
    d.rms = d.compared ? std::sqrt(sum / double(d.compared)) : 0.0;
    return d;
}

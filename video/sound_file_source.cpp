#include "video/sound_file_source.h"

#include "audio/audio_decoder.h"
#include "audio/file_input_module.h"
#include "audio/mpeg_codec_module.h"
#include "imaging/dib_image.h"
#include "imaging/image_error.h"
#include "platform/system/wide_text.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Damaged data before the first frame is skipped a frame at a time; this many attempts
// without one decoded frame mean the file is not MPEG audio.
constexpr int kProbeAttempts = 64;

struct EngineDeleter {
    void operator()(AudioDecoder* engine) const { DecoderDelete(engine); }
};

}  // namespace

SoundFileSource::SoundFileSource(Mp3Playback::Options options) : options_(std::move(options))
{
    options_.repeat = true;  // the view always repeats a sound file
    frameCount = 2;
}

int32_t SoundFileSource::OpenClip(HWND, const WCHAR* path)
{
    if (!path) return -1;
    return playback_.Start(WideToUtf8(path), options_) == AUDIO_OK ? 0 : -1;
}

int32_t SoundFileSource::RenderStill(ImageFile&, DibImage&, int32_t) { return IMGERR_OK; }

bool LooksLikeMpegAudio(const char* path)
{
    AudioDecoder* raw = nullptr;
    if (DecoderNew(&raw) != AUDIO_OK) return false;
    std::unique_ptr<AudioDecoder, EngineDeleter> engine(raw);
    const int input = RegisterInputModule(raw, &kFileInputModule);
    RegisterCodecModule(raw, &kMpegCodecModule);
    if (InputNew(raw, path, input) != AUDIO_OK || InputOpen(raw) != AUDIO_OK) return false;
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        const int result = DecodeFrame(raw);
        if (result == AUDIO_OK) return true;
        if (result != AUDIO_ERR_RESYNC) return false;
    }
    return false;
}

bool DrawSoundPlaceholder(DibImage& image, int size)
{
    if (!CreateDib(image, 24, size, size)) return false;
    // A quaver: an oval head, a stem and a flag, dark grey on white; rows counted from the top.
    const double s = size;
    const double headX = 0.40 * s, headY = 0.72 * s, rx = 0.14 * s, ry = 0.10 * s;
    const double stemLeft = headX + rx - 0.05 * s, stemRight = headX + rx, stemTop = 0.18 * s;
    for (int y = 0; y < size; ++y) {
        BYTE* row = ImageRow(image, size - 1 - y);
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5 - headX) / rx, dy = (y + 0.5 - headY) / ry;
            const bool head = dx * dx + dy * dy <= 1.0;
            const bool stem = x + 0.5 >= stemLeft && x + 0.5 <= stemRight && y + 0.5 >= stemTop && y + 0.5 <= headY;
            const double flagX = (x + 0.5 - stemRight) / (0.16 * s), flagY = (y + 0.5 - stemTop) / (0.28 * s);
            const bool flag = flagX >= 0 && flagY >= 0 && flagY <= 1 && std::fabs(flagX - std::sin(flagY * 3.0) * 0.8) < 0.25;
            const BYTE level = head || stem || flag ? 0x40 : 0xFF;
            std::memset(row + 3 * x, level, 3);
        }
    }
    return true;
}

#include "video/mpeg_engine.h"

#include "codecs_dat_digest.h"
#include "video/codecs_dat_scrambling.h"
#include "video/libav_library.h"
#include "video/program_library.h"

#include <algorithm>

namespace {

// Far above the engine library's size: a data file larger than this is not ours.
constexpr int64_t kMaxDataFileBytes = int64_t(64) << 20;

}  // namespace

MpegEngineSource InstalledMpegEngine()
{
    MpegEngineSource source;
    source.dataFile = ProgramLibraryPath(u"codecs.dat");
    std::copy(std::begin(kCodecsDatDigest), std::end(kCodecsDatDigest), source.digest.begin());
    return source;
}

bool ReadCodecsDat(const std::u16string& dataFile, std::vector<uint8_t>& engine)
{
    if (!ReadWholeFile(dataFile, kMaxDataFileBytes, engine)) return false;
    UnscrambleCodecsDat(engine);
    return true;
}

bool Sha256(const std::vector<uint8_t>& bytes, CodecsDatDigest& digest)
{
    const LibavFunctions* av = Libav();
    if (!av) return false;
    AVSHA* sha = av->allocSha();
    if (!sha || av->initSha(sha, 256) < 0) {
        av->free(sha);
        return false;
    }
    av->updateSha(sha, bytes.data(), bytes.size());
    av->finalSha(sha, digest.data());
    av->free(sha);
    return true;
}

bool UnpackMpegSize(int32_t packed, int& width, int& height)
{
    width = int(uint32_t(packed) & 0xFFFF);
    const int signedHeight = int(int16_t(uint32_t(packed) >> 16));
    height = signedHeight < 0 ? -signedHeight : signedHeight;
    return packed != 0 && width > 0 && height > 0;
}

MpegEngine::MpegEngine(MpegEngineSource source) : source_(std::move(source)) {}

MpegEngine::Loading MpegEngine::Load(Mode mode)
{
    if (!library_) {
        std::vector<uint8_t> engine;
        if (!ReadCodecsDat(source_.dataFile, engine)) return NO_DATA_FILE;
        CodecsDatDigest digest{};
        if (!Sha256(engine, digest) || digest != source_.digest) return DAMAGED;
        library_ = LoadLibraryFromMemory(engine.data(), engine.size(), u"codecs.dat");
        if (!library_ || !Bind()) {
            Unload();
            return NOT_LOADABLE;
        }
    }
    const intptr_t started = start_(mode);
    if (started == 0) {
        Unload();
        return NOT_LOADABLE;
    }
    window_ = mode == PLAYBACK ? reinterpret_cast<HWND>(started) : nullptr;
    return LOADED;
}

bool MpegEngine::Bind()
{
    start_ = GetProcAs<MpegStartFn>(library_, "n");
    open_ = GetProcAs<MpegOpenFn>(library_, "a");
    shutdown_ = GetProcAs<MpegShutdownFn>(library_, "p");
    run_ = GetProcAs<MpegRunFn>(library_, "c");
    drawing_ = GetProcAs<MpegDrawingFn>(library_, "x");
    deliver_ = GetProcAs<MpegDeliverFn>(library_, "g");
    pause_ = GetProcAs<MpegPauseFn>(library_, "o");
    seek_ = GetProcAs<MpegSeekFn>(library_, "s");
    const bool bound = start_ && open_ && shutdown_ && run_ && drawing_ && deliver_ && pause_ && seek_;
    if (!bound) shutdown_ = nullptr;  // nothing was started that would need shutting down
    return bound;
}

void MpegEngine::Unload()
{
    if (shutdown_) shutdown_(library_);
    shutdown_ = nullptr;
    window_ = nullptr;
    paused_ = false;
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
}

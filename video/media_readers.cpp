#include "video/media_readers.h"

#include "imaging/builtin_codec.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"
#include "imaging/wide_text.h"
#include "video/clip_frame_source.h"
#include "video/clip_still.h"
#include "video/outside_readers.h"
#include "video/sound_file_source.h"

#include <new>

namespace {

constexpr int kSoundPlaceholderSize = 96;

class ClipImageReader final : public ImageReader {
public:
    explicit ClipImageReader(const char16_t* kind) : kind_(kind) {}

    int32_t Load(ImageFile&, uint32_t) override
    {
        ClearAbort();
        ClipReader reader;
        const int opened = reader.Open(WideToUtf8(image.path));
        if (opened != CLIP_OK) return opened;
        const int32_t still = RenderClipStill(reader, image);
        if (still != IMGERR_OK) return still;
        const ClipDescription& clip = reader.Description();
        image.frameSource = new (std::nothrow) ClipFrameSource(int32_t(clip.FrameCount()), clip.width, clip.height);
        if (!image.frameSource) return IMGERR_NO_MEMORY;
        const char code[5] = {char(clip.code[0]), char(clip.code[1]), char(clip.code[2]), char(clip.code[3]), 0};
        CopyWide(image.formatText, kFormatTextLength,
                 std::u16string(kind_) + u" - " + (code[0] ? Utf8ToWide(code) : u"uncompressed"));
        return IMGERR_OK;
    }

private:
    const char16_t* kind_;
};

class SoundImageReader final : public ImageReader {
public:
    int32_t Load(ImageFile&, uint32_t) override
    {
        ClearAbort();
        if (!LooksLikeMpegAudio(WideToUtf8(image.path).c_str())) return IMGERR_CORRUPT;
        if (!DrawSoundPlaceholder(image, kSoundPlaceholderSize)) return IMGERR_NO_MEMORY;
        image.frameSource = new (std::nothrow) SoundFileSource();
        if (!image.frameSource) return IMGERR_NO_MEMORY;
        image.frameSource->width = image.frameSource->height = kSoundPlaceholderSize;
        CopyWide(image.formatText, kFormatTextLength, u"MPEG audio");
        return IMGERR_OK;
    }
};

ImageReader* CreateAviReader() { return new (std::nothrow) ClipImageReader(u"AVI"); }
ImageReader* CreateQuickTimeReader() { return new (std::nothrow) ClipImageReader(u"QuickTime"); }
ImageReader* CreateSoundReader() { return new (std::nothrow) SoundImageReader(); }

}  // namespace

void RegisterMediaReaders()
{
    SetMediaReader(FORMAT_ROW_AVI, CreateAviReader);
    SetMediaReader(FORMAT_ROW_QUICKTIME, CreateQuickTimeReader);
    SetMediaReader(FORMAT_ROW_MP3, CreateSoundReader);
    RegisterOutsideReaders();
}

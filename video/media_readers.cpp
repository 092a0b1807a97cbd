#include "video/media_readers.h"

#include "imaging/builtin_codec.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"
#include "imaging/wide_text.h"
#include "framework/streaming_settings.h"
#include "net/link_file.h"
#include "video/clip_frame_source.h"
#include "video/clip_timeline.h"
#include "video/preload_plan.h"
#include "video/clip_still.h"
#include "video/outside_readers.h"
#include "video/sound_file_source.h"
#include "video/windows_media_clip.h"

#include <new>

namespace {

constexpr int kSoundPlaceholderSize = 96;

// The image of a clip: its first frame, with the frame source that plays it.
int32_t AttachClip(ClipReader& reader, DibImage& image, const char16_t* kind, ClipFrameSource*& source)
{
    const int32_t still = RenderClipStill(reader, image);
    if (still != IMGERR_OK) return still;
    const ClipDescription& clip = reader.Description();
    source = new (std::nothrow) ClipFrameSource(int32_t(clip.FrameCount()), clip.width, clip.height);
    if (!source) return IMGERR_NO_MEMORY;
    image.frameSource = source;
    const char code[5] = {char(clip.code[0]), char(clip.code[1]), char(clip.code[2]), char(clip.code[3]), 0};
    CopyWide(image.formatText, kFormatTextLength,
             std::u16string(kind) + u" - " + (code[0] ? Utf8ToWide(code) : u"uncompressed"));
    return IMGERR_OK;
}

class ClipImageReader final : public ImageReader {
public:
    explicit ClipImageReader(const char16_t* kind) : kind_(kind) {}

    int32_t Load(ImageFile&, uint32_t) override
    {
        ClearAbort();
        ClipReader reader;
        const int opened = reader.Open(WideToUtf8(image.path));
        if (opened != CLIP_OK) return opened;
        ClipFrameSource* source = nullptr;
        return AttachClip(reader, image, kind_, source);
    }

private:
    const char16_t* kind_;
};

// A link file naming a clip on a web server: the clip's headers and first frame are fetched at
// once, the rest in the background in playback order.
class LinkImageReader final : public ImageReader {
public:
    int32_t Load(ImageFile&, uint32_t) override
    {
        ClearAbort();
        LinkTarget link;
        if (!ReadLinkFile(image.path, link)) return IMGERR_CORRUPT;
        // The media-player control fetches Windows Media clips itself.
        if (link.kind == LinkKind::WindowsMedia) return LoadWindowsMediaAddress(image, link.address);
        const ClipContainer container = link.kind == LinkKind::Avi ? ClipContainer::Avi : ClipContainer::QuickTime;
        RemoteFile::Failure failure;
        std::shared_ptr<RemoteFile> remote = RemoteFile::Open(link.address, failure);
        if (!remote) return IMGERR_CORRUPT;
        ClipReader reader;
        const int opened = reader.OpenRemote(remote, container);
        if (opened != CLIP_OK) return opened;
        ClipFrameSource* source = nullptr;
        const int32_t attached = AttachClip(reader, image, container == ClipContainer::Avi ? u"AVI" : u"QuickTime", source);
        if (attached != IMGERR_OK) return attached;
        const ClipDescription& clip = reader.Description();
        std::shared_ptr<ClipPreload> preload;
        if (clip.FrameCount() > 0) {
            preload = ClipPreload::Start(remote, PlanPreload(clip, ClipTimeline(clip), *remote, HttpPreloadMilliseconds()));
            if (!preload) return IMGERR_NO_MEMORY;
        }
        source->StreamFrom(std::move(remote), container, std::move(preload));
        return IMGERR_OK;
    }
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
ImageReader* CreateLinkReader() { return new (std::nothrow) LinkImageReader(); }

}  // namespace

void RegisterMediaReaders()
{
    SetMediaReader(FORMAT_ROW_AVI, CreateAviReader);
    SetMediaReader(FORMAT_ROW_QUICKTIME, CreateQuickTimeReader);
    SetMediaReader(FORMAT_ROW_MP3, CreateSoundReader);
    SetMediaReader(FORMAT_ROW_URL_LINK, CreateLinkReader);
    RegisterOutsideReaders();
}

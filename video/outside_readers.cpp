#include "video/outside_readers.h"

#include "imaging/builtin_codec.h"
#include "imaging/codec_state.h"
#include "imaging/image_file.h"
#include "imaging/image_reader.h"
#include "imaging/wide_text.h"
#include "video/frame_output.h"
#include "video/mp4_frame_source.h"
#include "video/mpeg_frame_source.h"
#include "video/windows_media_clip.h"

#include <new>
#include <vector>

namespace {

// Makes `image` a 24-bit picture of the 5-6-5 `frame`.
int32_t FrameAsImage(const std::vector<uint16_t>& frame, int width, int height, DibImage& image)
{
    if (!CreateDib(image, 24, width, height)) return IMGERR_NO_MEMORY;
    FrameToImage(FramePixels{frame.data(), width, height}, image);
    return IMGERR_OK;
}

class Mp4ImageReader final : public ImageReader {
public:
    int32_t Load(ImageFile&, uint32_t) override
    {
        ClearAbort();
        const std::u16string library = Mp4LibraryPath();
        Mp4Library mp4(library);
        switch (mp4.Open(ImageHostPath(image.path))) {
        case Mp4Library::NO_LIBRARY: return IMGERR_NO_READER;
        case Mp4Library::REFUSED: return IMGERR_CORRUPT;
        case Mp4Library::OPENED: break;
        }
        std::vector<uint16_t> frame;
        try {
            frame.assign(size_t(mp4.Width()) * size_t(mp4.Height()), 0);
        } catch (const std::bad_alloc&) {
            return IMGERR_NO_MEMORY;
        }
        if (mp4.Decode(1, frame.data()) < 1) return IMGERR_CORRUPT;
        if (const int32_t made = FrameAsImage(frame, mp4.Width(), mp4.Height(), image); made != IMGERR_OK)
            return made;
        const int32_t frames = CountMp4Frames(ImageHostPath(image.path));
        image.frameSource = new (std::nothrow) Mp4FrameSource(mp4.Width(), mp4.Height(), frames, library);
        if (!image.frameSource) return IMGERR_NO_MEMORY;
        CopyWide(image.formatText, kFormatTextLength, u"MPEG-4 Video");
        return IMGERR_OK;
    }
};

class MpegImageReader final : public ImageReader {
public:
    int32_t Load(ImageFile&, uint32_t) override
    {
        ClearAbort();
        const MpegEngineSource engine = InstalledMpegEngine();
        std::vector<uint16_t> frame;
        int width = 0, height = 0;
        int32_t frames = 0;
        switch (ReadMpegStill(engine, ImageHostPath(image.path), 0, frame, width, height, frames)) {
        case MpegEngine::NO_DATA_FILE:
        case MpegEngine::DAMAGED: return IMGERR_NO_READER;
        case MpegEngine::NOT_LOADABLE: return IMGERR_CORRUPT;
        case MpegEngine::LOADED: break;
        }
        if (const int32_t made = FrameAsImage(frame, width, height, image); made != IMGERR_OK) return made;
        image.frameSource = new (std::nothrow) MpegFrameSource(width, height, frames, engine);
        if (!image.frameSource) return IMGERR_NO_MEMORY;
        CopyWide(image.formatText, kFormatTextLength, u"MPEG Video");
        return IMGERR_OK;
    }
};

ImageReader* CreateMp4Reader() { return new (std::nothrow) Mp4ImageReader(); }
ImageReader* CreateMpegReader() { return new (std::nothrow) MpegImageReader(); }

}  // namespace

void RegisterOutsideReaders()
{
    SetMediaReader(FORMAT_ROW_MPEG, CreateMpegReader);
    SetMediaReader(FORMAT_ROW_MP4, CreateMp4Reader);
    SetMediaReader(FORMAT_ROW_WINDOWS_MEDIA, CreateWindowsMediaReader);
}

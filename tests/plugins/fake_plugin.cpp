// Plug-ins that misbehave on purpose, for the host's tests. One source, several libraries: the
// compile definition FAKE_PLUGIN picks what the library gets wrong. The "liar" answers every
// load with a picture whose flaw the file's first byte chooses (LiarFlaw in fake_plugin.h).
#include "imaging/dib_image.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "imaging/image_plugin.h"
#include "tests/plugins/fake_plugin.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Format table ended by an all-null row. Each extension string carries an explicit '\0' besides
// the literal's own terminator, so the list ends in two nulls.
const FormatRow kRows[] = {
    {u"Fake Format", u"fak", u"fak\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

// Same shape as kRows, but the only row has a null display name. The BrokenTable build returns it
// from RGetSupportedFormats.
const FormatRow kBrokenRows[] = {
    {nullptr, u"bro", u"bro\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

// Counts RDeleteImage calls across the library's lifetime; tests read it through FakeDeleteCount.
int g_deletes = 0;
// A fixed non-null address that nothing here dereferences. RDeleteImage recognises it and clears
// it before releasing the image.
FrameSource* const kForeignFrameSource = reinterpret_cast<FrameSource*>(0x1000);

// Always starts from an honest 8 × 4 24-bit DIB, then spoils exactly one thing for the chosen
// flaw. A byte outside the enum matches no case, so it falls through to success with the honest
// picture.
[[maybe_unused]] int32_t Lie(LiarFlaw flaw, DibImage& image)
{
    if (!CreateDib(image, 24, 8, 4)) return IMGERR_NO_MEMORY;
    BITMAPINFOHEADER& h = image.header->bmiHeader;
    switch (flaw) {
    case LiarFlaw::kNone: return IMGERR_OK;
    case LiarFlaw::kImageSize: h.biSizeImage += 4; return IMGERR_OK;
    // biSizeImage is recomputed for width 9, so the header stays self-consistent and only the
    // width disagrees with the DIB section.
    case LiarFlaw::kWidth: h.biWidth = 9; h.biSizeImage = DWORD(DibStride(9, 24) * 4); return IMGERR_OK;
    case LiarFlaw::kTopDown: h.biHeight = -4; return IMGERR_OK;
    case LiarFlaw::kForeignPixels: image.bits += 4; return IMGERR_OK;
    case LiarFlaw::kNoBitmap: DeleteObject(image.bitmap); image.bitmap = nullptr; return IMGERR_OK;
    case LiarFlaw::kFrameSource: image.frameSource = kForeignFrameSource; return IMGERR_OK;
    case LiarFlaw::kNoFrames: image.frameCount = 0; return IMGERR_OK;
    case LiarFlaw::kDepth: h.biBitCount = 7; return IMGERR_OK;
    case LiarFlaw::kMovedRecord:
        image.windowLevel = nullptr;
        image.path[0] = u'X';
        for (WCHAR& c : image.formatText) c = u'A';
        return IMGERR_OK;
    case LiarFlaw::kFailsKeepingImage: return IMGERR_COMPRESSION;
    case LiarFlaw::kNoImage: ReleaseImage(image); return IMGERR_OK;
    }
    return IMGERR_OK;
}

}  // namespace

EXPORT int32_t RGetVersion() { return FAKE_PLUGIN == FAKE_PLUGIN_OldVersion ? 100 : kImagePluginVersion; }

EXPORT const FormatRow* RGetSupportedFormats() { return FAKE_PLUGIN == FAKE_PLUGIN_BrokenTable ? kBrokenRows : kRows; }

#if FAKE_PLUGIN != FAKE_PLUGIN_NoLoad
EXPORT int32_t RLoadImage(ImageFile* file, DibImage* image, uint32_t, uint32_t)
{
    uint8_t flaw = 0;
    // The file's first byte selects the flaw. A null argument, or a file shorter than one byte,
    // gives IMGERR_READ without touching the image.
    if (!file || !image || file->Read(&flaw, 1) != 1) return IMGERR_READ;
    return Lie(LiarFlaw(flaw), *image);
}
#endif

EXPORT void RDeleteImage(DibImage* image, CodecEntry*)
{
    ++g_deletes;
    // Clearing the made-up frame source first keeps ReleaseImage from acting on an address it did
    // not create.
    if (image->frameSource == kForeignFrameSource) image->frameSource = nullptr;
    ReleaseImage(*image);
}

EXPORT int FakeDeleteCount() { return g_deletes; }

#if FAKE_PLUGIN == FAKE_PLUGIN_Liar
EXPORT void RAbortLoading() {}
#endif

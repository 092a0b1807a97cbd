#include "imaging/builtin_codec.h"

#include "imaging/allocator_hooks.h"
#include "imaging/builtin_readers.h"
#include "imaging/codec_state.h"
#include "imaging/frame_source.h"
#include "imaging/image_reader.h"
#include "imaging/reader_load.h"
#include "imaging/wide_text.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using ReaderFactory = ImageReader* (*)();

struct BuiltinFormat {
    FormatRow row;
    ReaderFactory createReader;  // null: no reader for this row yet
};

// Row order is part of the program's contract: the row index selects the reader.
const BuiltinFormat kBuiltinFormats[] = {
    {{u"Window and OS2 Bitmap Format", u"bmp", u"2bp\0bmp\0img\0", 0}, CreateBmpReader},
    {{u"Standard JPEG Format", u"jpg", u"jpg\0jpe\0jpeg\0", 0}, CreateJpegReader},
    {{u"Graphics Interchange Format", u"gif", u"gif\0", 0}, CreateGifReader},
    {{u"Tag Image File Format", u"tif", u"tif\0tiff\0cfx\0", 0}, CreateTiffReader},
    {{u"ZSoft Publisher's Paintbrush", u"pcx", u"pcx\0", 0}, CreatePcxReader},
    {{u"KODAC PhotoCD Format", u"pcd", u"pcd\0", 0}, CreatePcdReader},
    {{u"Portable Graymap Format", u"raw", u"raw\0pgm\0ppm\0", 0}, CreatePnmReader},
    {{u"MPEG Video", u"mpg", u"mpg\0mpeg\0", 0}, nullptr},
    {{u"AVI Video", u"avi", u"avi\0", 0}, nullptr},
    {{u"QuickTime Video", u"mov", u"mov\0qt\0", 0}, nullptr},
    {{u"Mpeg-4 Video", u"mp4", u"mp4\0m4v\0", 0}, nullptr},
    {{u"Windows Media Files", u"asf", u"asf\0wmv\0", 0}, nullptr},
    {{u"MP3 Sound Files", u"mp3", u"mp3\0", 0}, nullptr},
    {{u"URL Link", u"url", u"url\0", 0}, nullptr},
};
constexpr int kBuiltinRowCount = int(sizeof kBuiltinFormats / sizeof kBuiltinFormats[0]);
static_assert(FORMAT_ROW_MPEG == 7 && FORMAT_ROW_AVI == 8 && FORMAT_ROW_QUICKTIME == 9 && FORMAT_ROW_MP4 == 10 &&
              FORMAT_ROW_WINDOWS_MEDIA == 11 && FORMAT_ROW_MP3 == 12);

// Readers of the media rows, which live in the layers above this one and are handed in at start.
std::array<ReaderFactory, kBuiltinRowCount>& MediaReaders()
{
    static std::array<ReaderFactory, kBuiltinRowCount> readers{};
    return readers;
}

// The rows as the registry sees them, ended by a row with a null extension list.
const FormatRow* Rows()
{
    static const auto rows = [] {
        std::array<FormatRow, kBuiltinRowCount + 1> table{};
        for (int i = 0; i < kBuiltinRowCount; ++i) table[size_t(i)] = kBuiltinFormats[i].row;
        table[kBuiltinRowCount] = FormatRow{nullptr, nullptr, nullptr, 0};
        return table;
    }();
    return rows.data();
}

int FindBuiltinRow(const WCHAR* path)
{
    const FormatRow* row = FindFormatRow(Rows(), path);
    return row ? int(row - Rows()) : -1;
}

int32_t BuiltinLoadImage(ImageFile* file, DibImage* image, uint32_t, uint32_t flags)
{
    if (!file || !image) return IMGERR_NO_READER;
    const int row = FindBuiltinRow(image->path);
    if (row < 0) return IMGERR_NO_READER;
    std::unique_ptr<ImageReader> reader(CreateBuiltinReader(row));
    if (!reader) return IMGERR_NO_READER;
    return LoadThroughReader(*reader, *file, *image, flags);
}

int32_t BuiltinLoadFrame(ImageFile* file, DibImage* image, int32_t index, void*, int32_t)
{
    if (!file || !image) return IMGERR_OK;
    FrameSource* source = image->frameSource;
    if (!source || !source->HasDecoder() || source->frameCount <= 1) return IMGERR_OK;
    ClearAbort();
    return source->RenderStill(*file, *image, index);
}

void BuiltinDeleteImage(DibImage* image, CodecEntry*)
{
    if (image) ReleaseImage(*image);
}

void BuiltinAbortLoading() { RequestAbort(); }

}  // namespace

const FormatRow* BuiltinFormatRows() { return Rows(); }

CodecEntry* BuiltinCodecEntry()
{
    static CodecEntry entry = [] {
        CodecEntry e;
        e.module = nullptr;
        e.formats = Rows();
        e.RLoadImage = BuiltinLoadImage;
        e.RLoadFrame = BuiltinLoadFrame;
        e.RDeleteImage = BuiltinDeleteImage;
        e.RAbortLoading = BuiltinAbortLoading;
        e.RRegAllocFunc = SetAllocatorHooks;
        return e;
    }();
    return &entry;
}

ImageReader* CreateBuiltinReader(int row)
{
    if (row < 0 || row >= kBuiltinRowCount) return nullptr;
    const ReaderFactory factory = kBuiltinFormats[row].createReader ? kBuiltinFormats[row].createReader
                                                                    : MediaReaders()[size_t(row)];
    return factory ? factory() : nullptr;
}

void SetMediaReader(int row, ImageReader* (*factory)())
{
    if (row >= 0 && row < kBuiltinRowCount && !kBuiltinFormats[row].createReader) MediaReaders()[size_t(row)] = factory;
}

// JPEG through the IJG library (API 62): baseline and progressive, grey, colour and CMYK/YCCK.
// The library reads through our data source, reports fatal errors through our error exit (a
// jump back into Decode, kept inside this file) and takes memory from jpeg_memory.cpp.
#include "imaging/builtin_readers.h"
#include "imaging/allocator_hooks.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"
#include "imaging/wide_text.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr size_t kInputBufferBytes = 4096;
// The most picture bytes one byte of a file can make: Huffman coding spends at least a bit on
// the DC value of every 8 × 8 luminance block (64 pixels, 192 bytes at 24 bits), so 1,536 — with
// a margin for chroma subsampling. Arithmetic coding has no such floor: a generous bound only.
constexpr int64_t kBestHuffmanRatio = 2048;
constexpr int64_t kBestArithmeticRatio = int64_t(1) << 20;

struct DataSource {
    jpeg_source_mgr pub;
    ImageFile* file;
    JOCTET* buffer;
    bool startOfFile;
    bool pastEnd;  // the file ran out; the buffer holds the end-of-image marker put in its place
};

struct ErrorExit {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Everything one load keeps; plain data only, because a fatal library error jumps over the
// frames in between.
struct Session {
    jpeg_decompress_struct info;
    ErrorExit error;
    bool created;
    JSAMPLE* scratch;  // one row of 4-byte pixels for CMYK/YCCK
};

void InitSource(j_decompress_ptr info)
{
    reinterpret_cast<DataSource*>(info->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<DataSource*>(info->src);
    size_t got = source->file->Read(source->buffer, kInputBufferBytes);
    if (got == 0) {
        if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
        // A cut file: end it with an end-of-image marker and let the library fill the rest.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
        source->pastEnd = true;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = got;
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0) return;
    auto* source = reinterpret_cast<DataSource*>(info->src);
    while (size_t(count) > source->pub.bytes_in_buffer) {
        count -= long(source->pub.bytes_in_buffer);
        FillInputBuffer(info);
        // A skip past the end of a cut file stops at the marker that ends it, instead of
        // stepping over one made-up marker after another for up to 64 K bytes.
        if (source->pastEnd) return;
    }
    source->pub.next_input_byte += count;
    source->pub.bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

void AttachSource(j_decompress_ptr info, ImageFile& file)
{
    auto* source = static_cast<DataSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(DataSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kInputBufferBytes));
    source->file = &file;
    source->startOfFile = true;
    source->pastEnd = false;
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    info->src = &source->pub;
}

// Fatal errors end the load: the message is formatted (the library expects it) and dropped.
[[noreturn]] void ExitOnError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

// Warnings (a cut file, a corrupt stretch of data) are not shown.
void IgnoreMessage(j_common_ptr) {}

// CMYK as such files store it, inverted (255 = no ink): each colour is what its ink and the
// black ink leave of white.
void ConvertCmykRow(const JSAMPLE* in, BYTE* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned k = in[3];
        out[0] = BYTE((in[2] * k + 127) / 255);
        out[1] = BYTE((in[1] * k + 127) / 255);
        out[2] = BYTE((in[0] * k + 127) / 255);
    }
}

void WriteFormatText(const jpeg_decompress_struct& info, WCHAR* text)
{
    const int major = info.saw_JFIF_marker ? info.JFIF_major_version : 1;
    const int minor = info.saw_JFIF_marker ? info.JFIF_minor_version : 1;
    char buffer[kFormatTextLength];
    std::snprintf(buffer, sizeof buffer, "Ver.%d.%02d%s", major, minor,
                  info.progressive_mode ? " - progressive" : "");
    CopyWide(text, kFormatTextLength, Utf8ToWide(buffer));
}

class JpegReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t Decode(ImageFile& file, Session& session);
    void DecodeRows(Session& session);
};

void JpegReader::DecodeRows(Session& s)
{
    jpeg_decompress_struct& info = s.info;
    const int components = info.output_components;
    // Rows of 1 or 3 components are read straight into the image; the bytes up to the stride
    // are cleared, as the library does not write them.
    const size_t rowBytes = size_t(components) * info.output_width;
    const size_t stride = size_t(DibStride(LONG(info.output_width), components == 1 ? 8 : 24));
    while (!LoadAborted() && info.output_scanline < info.output_height) {
        const int row = int(info.output_height - info.output_scanline - 1);
        BYTE* target = RowBuffer(*this, row);
        if (components == 4) {
            JSAMPROW line = s.scratch;
            jpeg_read_scanlines(&info, &line, 1);
            ConvertCmykRow(s.scratch, target, info.output_width);
        } else {
            JSAMPROW line = target;
            jpeg_read_scanlines(&info, &line, 1);
            std::memset(target + rowBytes, 0, stride - rowBytes);
        }
        CommitRow(*this, row);
    }
}

int32_t JpegReader::Decode(ImageFile& file, Session& s)
{
    jpeg_decompress_struct& info = s.info;
    info.err = jpeg_std_error(&s.error.pub);
    s.error.pub.error_exit = ExitOnError;
    s.error.pub.output_message = IgnoreMessage;
    if (setjmp(s.error.jump)) return LoadAborted() ? IMGERR_ABORTED : IMGERR_CORRUPT;

    jpeg_create_decompress(&info);
    s.created = true;
    AttachSource(&info, file);
    jpeg_read_header(&info, TRUE);

    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.quantize_colors = FALSE;
    info.scale_num = 1;
    info.scale_denom = 1;
    if (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) info.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&info);

    // Only one, three and four components have a depth; others would not fit the rows.
    const int components = info.output_components;
    if (components != 1 && components != 3 && components != 4) return IMGERR_CORRUPT;
    const int depth = components == 1 ? 8 : 24;
    // The pixel cap applies to the image made, which a reduced load makes small; what the file
    // holds bounds how large a picture it can claim.
    const int64_t pictureBytes = int64_t(DibStride(LONG(info.output_width), depth)) * info.output_height;
    if (!DataCanFill(file.Size(), pictureBytes, info.arith_code ? kBestArithmeticRatio : kBestHuffmanRatio))
        return IMGERR_CORRUPT;
    if (LoadAborted()) return IMGERR_ABORTED;

    RGBQUAD grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    if (!ReaderCreateImage(*this, int(info.output_width), int(info.output_height), depth,
                           components == 1 ? grey : nullptr, components == 1 ? 256 : 0))
        return IMGERR_NO_MEMORY;
    if (components == 4) {
        s.scratch = static_cast<JSAMPLE*>(CodecAllocate(size_t(info.output_width) * 4 + 4));
        if (!s.scratch) return IMGERR_NO_MEMORY;
    }

    jpeg_start_decompress(&info);
    DecodeRows(s);
    if (LoadAborted()) return IMGERR_ABORTED;
    jpeg_finish_decompress(&info);
    WriteFormatText(info, image.formatText);
    return IMGERR_OK;
}

int32_t JpegReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    Release();
    Session session{};
    const int32_t result = Decode(file, session);
    if (session.created) jpeg_destroy_decompress(&session.info);
    CodecFree(session.scratch);
    if (result != IMGERR_OK) Release();
    return result;
}

}  // namespace

ImageReader* CreateJpegReader() { return new JpegReader; }

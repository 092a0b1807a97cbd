// DICOM pictures through GDCM. Grey pictures of 8 to 16 stored bits become 8-bit images through
// the window: the record's own when it has one, otherwise the file's window centre and width
// (or its whole data range); the false-colour palette then comes with the image. Colour pictures
// (RGB, YBR, palette colour) become 24-bit images. A multi-frame file shows its first frame.
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/wide_text.h"
#include "outside/dicom_plugin/dicom_isolation.h"
#include "outside/image_plugin_kit/image_plugin_definition.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

const FormatRow kRows[] = {
    {u"DICOM Medical Image", u"dcm", u"dcm\0dic\0dicom\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

class DicomReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t LoadGrey(const DecodedDicom& decoded);
    int32_t LoadColour(const DecodedDicom& decoded);
};

int32_t DicomReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    const CodecBuffer data = ReadFileFrom(file, 0);
    if (!data) return IMGERR_NO_MEMORY;
    DecodedDicom decoded;
    int32_t error = DecodeDicomIsolated(data.data(), data.size(), decoded);
    if (error != IMGERR_OK) return error;
    error = decoded.samplesPerPixel == 3 ? LoadColour(decoded) : LoadGrey(decoded);
    if (error == IMGERR_OK) std::copy_n(decoded.formatText, kFormatTextLength, image.formatText);
    return error;
}

int32_t DicomReader::LoadGrey(const DecodedDicom& decoded)
{
    const GreySampleLayout& layout = decoded.layout;
    const int width = decoded.width, height = decoded.height;
    const uint8_t* frame = decoded.frame.data();
    const size_t count = size_t(width) * size_t(height);
    int32_t minimum = ReadGreySample(frame, 0, layout), maximum = minimum;
    for (size_t i = 1; i < count; ++i) {
        const int32_t v = ReadGreySample(frame, i, layout);
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    // The record is the caller's when there is one; the data fields go into it either way.
    WindowLevelState ownRecord;
    WindowLevelState& record = image.windowLevel ? *image.windowLevel : ownRecord;
    FillDataFields(record, layout, minimum, maximum, decoded.window);
    const std::vector<uint8_t> levels = BuildDisplayTable(record, minimum, maximum, decoded.inverted);

    if (!ReaderCreateImage(*this, width, height, 8)) return IMGERR_NO_MEMORY;
    for (int y = 0; y < height; ++y) {
        if (LoadAborted()) return IMGERR_ABORTED;
        const int row = height - 1 - y;
        BYTE* target = RowBuffer(*this, row);
        const size_t first = size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) target[x] = levels[size_t(ReadGreySample(frame, first + size_t(x), layout) - minimum)];
        CommitRow(*this, row);
    }
    // The window and the negative are in the levels already; only the palette was left to the
    // image, which took it on creation.
    if (!record.raw) record.applied = 1;
    return IMGERR_OK;
}

int32_t DicomReader::LoadColour(const DecodedDicom& decoded)
{
    const int width = decoded.width, height = decoded.height;
    if (!ReaderCreateImage(*this, width, height, 24)) return IMGERR_NO_MEMORY;
    const size_t bytesPerSample = size_t(decoded.layout.bitsAllocated / 8);
    // 16-bit samples keep their high byte (the second in native order).
    const size_t high = bytesPerSample - 1;
    for (int y = 0; y < height; ++y) {
        if (LoadAborted()) return IMGERR_ABORTED;
        const int row = height - 1 - y;
        BYTE* target = RowBuffer(*this, row);
        const uint8_t* source = decoded.frame.data() + size_t(y) * size_t(width) * 3 * bytesPerSample;
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = source + size_t(x) * 3 * bytesPerSample;
            target[3 * x] = pixel[2 * bytesPerSample + high];
            target[3 * x + 1] = pixel[bytesPerSample + high];
            target[3 * x + 2] = pixel[high];
        }
        CommitRow(*this, row);
    }
    return IMGERR_OK;
}

}  // namespace

const FormatRow* PluginFormatRows() { return kRows; }

ImageReader* CreatePluginReader() { return new (std::nothrow) DicomReader; }

// DICOM pictures through GDCM. Grey pictures of 8 to 16 stored bits become 8-bit images through
// the window: the record's own when it has one, otherwise the file's window centre and width
// (or its whole data range); the false-colour palette then comes with the image. Colour pictures
// (RGB, YBR, palette colour) become 24-bit images. A multi-frame file shows its first frame.
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/wide_text.h"
#include "outside/dicom_plugin/dicom_stream.h"
#include "outside/dicom_plugin/dicom_window.h"
#include "outside/image_plugin_kit/image_plugin_definition.h"

#include <gdcmImageApplyLookupTable.h>
#include <gdcmImageChangePhotometricInterpretation.h>
#include <gdcmImageChangePlanarConfiguration.h>
#include <gdcmImageReader.h>
#include <gdcmTrace.h>
#include <gdcmUIDs.h>

#include <cmath>
#include <cstdlib>
#include <istream>
#include <new>
#include <string>
#include <vector>

namespace {

const FormatRow kRows[] = {
    {u"DICOM Medical Image", u"dcm", u"dcm\0dic\0dicom\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

// More than this many bytes of decoded pixels (all frames) is not a picture this program shows.
constexpr uint64_t kMaxDecodedBytes = uint64_t(1) << 31;

// The first number of a decimal-string element ("40\400" names two windows; the first counts).
bool ReadFirstNumber(const gdcm::DataSet& dataSet, const gdcm::Tag& tag, double& value)
{
    if (!dataSet.FindDataElement(tag)) return false;
    const gdcm::ByteValue* bytes = dataSet.GetDataElement(tag).GetByteValue();
    if (!bytes || bytes->GetLength() == 0 || bytes->GetLength() > 1024) return false;
    const std::string text(bytes->GetPointer(), bytes->GetLength());
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(value);
}

FileWindow ReadFileWindow(const gdcm::DataSet& dataSet, const gdcm::Image& picture)
{
    FileWindow window;
    window.intercept = picture.GetIntercept();
    window.slope = picture.GetSlope();
    window.present = ReadFirstNumber(dataSet, gdcm::Tag(0x0028, 0x1050), window.centre) &&
                     ReadFirstNumber(dataSet, gdcm::Tag(0x0028, 0x1051), window.width) && window.width > 0.0;
    return window;
}

std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (const char* p = text; p && *p; ++p) wide.push_back(char16_t(uint8_t(*p)));
    return wide;
}

std::u16string DescribeFormat(const gdcm::Image& picture)
{
    const gdcm::PixelFormat& format = picture.GetPixelFormat();
    std::u16string text = Widen(gdcm::PhotometricInterpretation::GetPIString(picture.GetPhotometricInterpretation()));
    while (!text.empty() && text.back() == u' ') text.pop_back();
    text += u", " + Widen(std::to_string(format.GetBitsStored()).c_str()) + u" bits, ";
    gdcm::UIDs syntax;
    text += syntax.SetFromUID(picture.GetTransferSyntax().GetString()) ? Widen(syntax.GetName()) : u"unknown transfer syntax";
    return text;
}

using ImagePointer = gdcm::SmartPointer<gdcm::Image>;

// GDCM's filters keep a counted reference to their input and release it when they go, so the
// picture they work on must live on the heap, and their output is copied before they go.
template <typename Filter>
bool Run(Filter& filter, ImagePointer& picture, bool (Filter::*run)())
{
    filter.SetInput(*picture);
    if (!(filter.*run)()) return false;
    picture = new gdcm::Image(filter.GetOutput());
    return true;
}

// Palette colour becomes RGB, planes become interleaved samples and YBR becomes RGB, so that
// only grey and interleaved RGB are left to take apart.
bool Normalise(ImagePointer& picture)
{
    using PI = gdcm::PhotometricInterpretation;
    if (picture->GetPhotometricInterpretation() == PI::PALETTE_COLOR) {
        gdcm::ImageApplyLookupTable lookup;
        if (!Run(lookup, picture, &gdcm::ImageApplyLookupTable::Apply)) return false;
    }
    if (picture->GetPixelFormat().GetSamplesPerPixel() == 3 && picture->GetPlanarConfiguration() != 0) {
        gdcm::ImageChangePlanarConfiguration planes;
        planes.SetPlanarConfiguration(0);
        if (!Run(planes, picture, &gdcm::ImageChangePlanarConfiguration::Change)) return false;
    }
    const PI pi = picture->GetPhotometricInterpretation();
    if (pi == PI::YBR_FULL || pi == PI::YBR_FULL_422) {
        gdcm::ImageChangePhotometricInterpretation colours;
        colours.SetPhotometricInterpretation(PI::RGB);
        if (!Run(colours, picture, &gdcm::ImageChangePhotometricInterpretation::Change)) return false;
    }
    return true;
}

class DicomReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t LoadGrey(const uint8_t* frame, const GreySampleLayout& layout, const FileWindow& window, bool inverted);
    int32_t LoadColour(const uint8_t* frame, int bitsAllocated);

    int width_ = 0;
    int height_ = 0;
};

int32_t DicomReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    const CodecBuffer data = ReadFileFrom(file, 0);
    if (!data) return IMGERR_NO_MEMORY;
    MemoryStreamBuffer buffer(data.data(), data.size());
    std::istream stream(&buffer);
    gdcm::ImageReader reader;
    reader.SetStream(stream);
    if (!reader.Read() || buffer.ValueCutShort()) return IMGERR_CORRUPT;
    if (LoadAborted()) return IMGERR_ABORTED;

    ImagePointer decoded = new gdcm::Image(reader.GetImage());
    const FileWindow window = ReadFileWindow(reader.GetFile().GetDataSet(), *decoded);
    const bool inverted = decoded->GetPhotometricInterpretation() == gdcm::PhotometricInterpretation::MONOCHROME1;
    const std::u16string formatText = DescribeFormat(*decoded);
    if (!Normalise(decoded)) return IMGERR_CORRUPT;
    const gdcm::Image& picture = *decoded;

    width_ = int(picture.GetColumns());
    height_ = int(picture.GetRows());
    const gdcm::PixelFormat& format = picture.GetPixelFormat();
    const int samples = format.GetSamplesPerPixel();
    if (samples != 1 && samples != 3) return IMGERR_VERSION;
    if (!ImageSizeAllowed(width_, height_, 8) || picture.GetNumberOfDimensions() < 2) return IMGERR_CORRUPT;
    const uint64_t frameBytes = uint64_t(width_) * uint64_t(height_) * uint64_t(samples) * (format.GetBitsAllocated() / 8u);
    const uint64_t decodedBytes = picture.GetBufferLength();
    if (frameBytes == 0 || decodedBytes < frameBytes) return IMGERR_CORRUPT;
    if (decodedBytes > kMaxDecodedBytes) return IMGERR_NO_MEMORY;
    std::vector<char> pixels(decodedBytes);
    if (!picture.GetBuffer(pixels.data())) return IMGERR_CORRUPT;
    if (LoadAborted()) return IMGERR_ABORTED;

    const auto* frame = reinterpret_cast<const uint8_t*>(pixels.data());
    int32_t error;
    if (samples == 3) {
        error = LoadColour(frame, format.GetBitsAllocated());
    } else {
        const GreySampleLayout layout{format.GetBitsAllocated(), format.GetBitsStored(), format.GetHighBit(),
                                      format.GetPixelRepresentation() != 0};
        if (!GreyLayoutValid(layout)) return IMGERR_CORRUPT;
        error = LoadGrey(frame, layout, window, inverted);
    }
    if (error == IMGERR_OK) CopyWide(image.formatText, kFormatTextLength, formatText);
    return error;
}

int32_t DicomReader::LoadGrey(const uint8_t* frame, const GreySampleLayout& layout, const FileWindow& window,
                              bool inverted)
{
    const size_t count = size_t(width_) * size_t(height_);
    int32_t minimum = ReadGreySample(frame, 0, layout), maximum = minimum;
    for (size_t i = 1; i < count; ++i) {
        const int32_t v = ReadGreySample(frame, i, layout);
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    // The record is the caller's when there is one; the data fields go into it either way.
    WindowLevelState ownRecord;
    WindowLevelState& record = image.windowLevel ? *image.windowLevel : ownRecord;
    FillDataFields(record, layout, minimum, maximum, window);
    const std::vector<uint8_t> levels = BuildDisplayTable(record, minimum, maximum, inverted);

    if (!ReaderCreateImage(*this, width_, height_, 8)) return IMGERR_NO_MEMORY;
    for (int y = 0; y < height_; ++y) {
        if (LoadAborted()) return IMGERR_ABORTED;
        const int row = height_ - 1 - y;
        BYTE* target = RowBuffer(*this, row);
        const size_t first = size_t(y) * size_t(width_);
        for (int x = 0; x < width_; ++x) target[x] = levels[size_t(ReadGreySample(frame, first + size_t(x), layout) - minimum)];
        CommitRow(*this, row);
    }
    // The window and the negative are in the levels already; only the palette was left to the
    // image, which took it on creation.
    if (!record.raw) record.applied = 1;
    return IMGERR_OK;
}

int32_t DicomReader::LoadColour(const uint8_t* frame, int bitsAllocated)
{
    if (bitsAllocated != 8 && bitsAllocated != 16) return IMGERR_VERSION;
    if (!ReaderCreateImage(*this, width_, height_, 24)) return IMGERR_NO_MEMORY;
    const size_t bytesPerSample = size_t(bitsAllocated / 8);
    // 16-bit samples keep their high byte (the low one is the byte order's first).
    const size_t high = bytesPerSample - 1;
    for (int y = 0; y < height_; ++y) {
        if (LoadAborted()) return IMGERR_ABORTED;
        const int row = height_ - 1 - y;
        BYTE* target = RowBuffer(*this, row);
        const uint8_t* source = frame + size_t(y) * size_t(width_) * 3 * bytesPerSample;
        for (int x = 0; x < width_; ++x) {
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

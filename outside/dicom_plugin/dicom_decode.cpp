#include "outside/dicom_plugin/dicom_decode.h"

#include "imaging/image_error.h"
#include "imaging/wide_text.h"
#include "outside/dicom_plugin/dicom_stream.h"
#include "outside/dicom_plugin/jpeg_segments.h"

#include <gdcmImageApplyLookupTable.h>
#include <gdcmImageChangePhotometricInterpretation.h>
#include <gdcmImageChangePlanarConfiguration.h>
#include <gdcmImageReader.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmTrace.h>
#include <gdcmUIDs.h>

#include <cmath>
#include <cstdlib>
#include <istream>
#include <string>

namespace {

// More than this many bytes of decoded pixels (all frames) is not a picture this program shows.
constexpr uint64_t kMaxDecodedBytes = uint64_t(1) << 31;

using ImagePointer = gdcm::SmartPointer<gdcm::Image>;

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

// An unsigned short element as the file states it (GDCM corrects some values on its own).
int ReadUnsignedShort(const gdcm::DataSet& dataSet, const gdcm::Tag& tag, int fallback)
{
    if (!dataSet.FindDataElement(tag)) return fallback;
    const gdcm::ByteValue* bytes = dataSet.GetDataElement(tag).GetByteValue();
    if (!bytes || bytes->GetLength() != 2) return -1;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes->GetPointer());
    return p[0] | p[1] << 8;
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

// The sample layout, as GDCM reads it and as the file states it, must be one this reader
// takes apart; GDCM's own decoders stop the process on some that are not.
bool LayoutUsable(const gdcm::DataSet& dataSet, const gdcm::PixelFormat& format, GreySampleLayout& layout)
{
    layout = GreySampleLayout{format.GetBitsAllocated(), format.GetBitsStored(), format.GetHighBit(),
                              format.GetPixelRepresentation() != 0};
    const GreySampleLayout stated{ReadUnsignedShort(dataSet, gdcm::Tag(0x0028, 0x0100), layout.bitsAllocated),
                                  ReadUnsignedShort(dataSet, gdcm::Tag(0x0028, 0x0101), layout.bitsStored),
                                  ReadUnsignedShort(dataSet, gdcm::Tag(0x0028, 0x0102), layout.highBit), false};
    return GreyLayoutValid(layout) && GreyLayoutValid(stated);
}

std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (const char* p = text; p && *p; ++p) wide.push_back(char16_t(uint8_t(*p)));
    return wide;
}

std::u16string DescribeFormat(const gdcm::Image& picture)
{
    std::u16string text = Widen(gdcm::PhotometricInterpretation::GetPIString(picture.GetPhotometricInterpretation()));
    while (!text.empty() && text.back() == u' ') text.pop_back();
    text += u", " + Widen(std::to_string(picture.GetPixelFormat().GetBitsStored()).c_str()) + u" bits, ";
    gdcm::UIDs syntax;
    text += syntax.SetFromUID(picture.GetTransferSyntax().GetString()) ? Widen(syntax.GetName()) : u"unknown transfer syntax";
    return text;
}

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

// Uncompressed pixel data must hold every sample it describes; GDCM pads a short one silently.
bool PixelDataComplete(const gdcm::Image& picture)
{
    const gdcm::ByteValue* stored = picture.GetDataElement().GetByteValue();
    return !stored || stored->GetLength() >= picture.GetBufferLength();
}

// Compressed pixel data must not send GDCM's JPEG decoders past the end of their stream, where
// they loop for ever; the fragments are checked together, as a frame may span several.
bool CompressedStreamUsable(const gdcm::Image& picture)
{
    const gdcm::SequenceOfFragments* fragments = picture.GetDataElement().GetSequenceOfFragments();
    if (!fragments) return true;
    std::vector<char> stream(fragments->ComputeByteLength());
    if (!fragments->GetBuffer(stream.data(), stream.size())) return false;
    return JpegSegmentsFit(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
}

}  // namespace

int32_t CheckDecodedPicture(const DecodedDicom& decoded)
{
    if (decoded.samplesPerPixel != 1 && decoded.samplesPerPixel != 3) return IMGERR_VERSION;
    if (decoded.samplesPerPixel == 3 && decoded.layout.bitsAllocated != 8 && decoded.layout.bitsAllocated != 16)
        return IMGERR_VERSION;
    if (decoded.samplesPerPixel == 1 && !GreyLayoutValid(decoded.layout)) return IMGERR_CORRUPT;
    if (!ImageSizeAllowed(decoded.width, decoded.height, 8) || decoded.FrameBytes() == 0) return IMGERR_CORRUPT;
    return IMGERR_OK;
}

int32_t DecodeDicom(const uint8_t* data, size_t size, DecodedDicom& out)
{
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    MemoryStreamBuffer buffer(data, size);
    std::istream stream(&buffer);
    gdcm::ImageReader reader;
    reader.SetStream(stream);
    if (!reader.Read() || buffer.ValueCutShort()) return IMGERR_CORRUPT;

    const gdcm::DataSet& dataSet = reader.GetFile().GetDataSet();
    ImagePointer decoded = new gdcm::Image(reader.GetImage());
    out.window = ReadFileWindow(dataSet, *decoded);
    out.inverted = decoded->GetPhotometricInterpretation() == gdcm::PhotometricInterpretation::MONOCHROME1;
    CopyWide(out.formatText, kFormatTextLength, DescribeFormat(*decoded));
    if (!LayoutUsable(dataSet, decoded->GetPixelFormat(), out.layout) || !PixelDataComplete(*decoded) ||
        !CompressedStreamUsable(*decoded))
        return IMGERR_CORRUPT;
    if (!Normalise(decoded)) return IMGERR_CORRUPT;

    const gdcm::Image& picture = *decoded;
    out.width = int32_t(picture.GetColumns());
    out.height = int32_t(picture.GetRows());
    out.samplesPerPixel = picture.GetPixelFormat().GetSamplesPerPixel();
    out.layout.bitsAllocated = picture.GetPixelFormat().GetBitsAllocated();
    if (const int32_t error = CheckDecodedPicture(out); error != IMGERR_OK) return error;
    if (picture.GetNumberOfDimensions() < 2) return IMGERR_CORRUPT;
    const uint64_t decodedBytes = picture.GetBufferLength();
    if (decodedBytes < out.FrameBytes()) return IMGERR_CORRUPT;
    if (decodedBytes > kMaxDecodedBytes) return IMGERR_NO_MEMORY;
    std::vector<char> pixels(decodedBytes);
    if (!picture.GetBuffer(pixels.data())) return IMGERR_CORRUPT;
    out.frame.assign(pixels.begin(), pixels.begin() + ptrdiff_t(out.FrameBytes()));
    return IMGERR_OK;
}

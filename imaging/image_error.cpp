#include "imaging/image_error.h"

namespace {

struct ErrorText {
    int stringId;
    const char16_t* message;
};

constexpr ErrorText kUnknown = {452, u"Unknown error"};

constexpr ErrorText kErrors[] = {
    {0, u""},
    {422, u"Not enough memory or file storage space is not available to complete this operation."},
    {21314, u"An internal error occurred. Possible causes are that image data file is corrupted or you are out of memory."},
    {416, u"The system cannot find the path specified."},
    {418, u"The system cannot open the file."},
    {448, u"The system cannot create the file."},
    {432, u"The system cannot read from the specified device."},
    {431, u"The system cannot write to the specified device."},
    {21322, u"Image data file corrupted or file has a unknown data format."},
    {21319, u"Image file is corrupted or contain newer and not supported image version."},
    {21316, u"Image contain not supported format version."},
    {21317, u"Image compressed by not supported compression algorithm."},
    {21318, u"LZW compression no supported due to Unisys patent enforcement."},
    {21320, u"Image file contain CMYK or LAB color model."},
    {21321, u"File contain 32bit image format. Device support maximally 24 bits per color."},
    {21315, u"Loading aborted..."},
};

const ErrorText& Lookup(int32_t code)
{
    if (code < 0 || code >= int32_t(sizeof kErrors / sizeof kErrors[0])) return kUnknown;
    return kErrors[code];
}

}  // namespace

int ImageErrorStringId(int32_t code) { return Lookup(code).stringId; }

const char16_t* ImageErrorMessage(int32_t code) { return Lookup(code).message; }

#include "outside/dicom_plugin/jpeg_segments.h"

namespace {

constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;

// Markers that stand alone, with no length after them: restart markers and the start of image.
bool StandsAlone(uint8_t code)
{
    return (code >= 0xD0 && code <= 0xD7) || code == kStartOfImage;
}

}  // namespace

bool JpegSegmentsFit(const uint8_t* data, size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != kStartOfImage) return true;
    size_t at = 2;
    while (at + 1 < size) {
        // In scan data, 0xFF is followed by a stuffed zero (JPEG) or a byte below 0x80 (JPEG-LS);
        // every marker code is 0xC0 or above. Repeated 0xFF bytes are fill before a marker.
        const uint8_t code = data[at + 1];
        if (data[at] != 0xFF || code < 0xC0 || code == 0xFF) {
            ++at;
            continue;
        }
        if (code == kEndOfImage) return true;
        if (StandsAlone(code)) {
            at += 2;
            continue;
        }
        if (at + 4 > size) return false;
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 2) return false;
        at += 2 + (length < 2 ? 2 : length);
    }
    return true;
}

// The check of the JPEG streams inside compressed DICOM pixel data, over any bytes: it must
// never read past the stream, whatever lengths its markers claim.
#include "outside/dicom_plugin/jpeg_segments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JpegSegmentsFit(data, size);
    return 0;
}

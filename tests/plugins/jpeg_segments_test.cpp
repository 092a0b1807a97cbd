// The check that keeps GDCM's JPEG decoders from looping on a marker segment that runs past
// the end of its stream.
#include "outside/dicom_plugin/jpeg_segments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One stream and the answer JpegSegmentsFit must give for it; the name is shown by SCOPED_TRACE
// when that case fails.
struct SegmentCase {
    const char* name;
    std::vector<uint8_t> stream;
    bool fits;
};

// The cases that must pass without being whole JPEG streams (empty, JPEG 2000, bytes after end of
// image) show that only segment lengths inside a JPEG stream are measured against its size.
const SegmentCase kSegmentCases[] = {
    {"a whole stream: header, scan with stuffed and restart bytes, end",
     {0xFF, 0xD8, 0xFF, 0xC3, 0x00, 0x04, 0x10, 0x00, 0xFF, 0xDA, 0x00, 0x03, 0x01, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0,
      0x56, 0xFF, 0xFF, 0xD9},
     true},
    {"a comment after the scan claiming more than the stream holds",
     {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xFE, 0x8F, 0xD9}, false},
    {"a segment ending exactly at the end", {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 0x41, 0x42}, true},
    {"a marker whose length is cut off", {0xFF, 0xD8, 0xFF, 0xDB, 0x00}, false},
    {"JPEG-LS scan bytes after 0xFF are data, not markers",
     {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0x7F, 0xFF, 0x12, 0xFF, 0xD9}, true},
    {"a lying length after the end of the image is not read", {0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xFE, 0xFF, 0xFF}, true},
    {"not a JPEG stream (JPEG 2000)", {0xFF, 0x4F, 0xFF, 0x51, 0xFF, 0xFF}, true},
    {"empty", {}, true},
};

TEST(JpegSegments, SegmentsMustEndWithinTheStream)
{
    // EXPECT rather than ASSERT lets every case run after a failure, and the trace names each
    // failing stream.
    for (const SegmentCase& c : kSegmentCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JpegSegmentsFit(c.stream.data(), c.stream.size()), c.fits);
    }
}

}  // namespace

// The part of a DICOM load that GDCM does: parsing the file and decompressing its first frame
// into plain samples, with what the file says about them.
#pragma once

#include "imaging/dib_image.h"
#include "outside/dicom_plugin/dicom_window.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedDicom {
    int32_t width = 0;
    int32_t height = 0;
    int32_t samplesPerPixel = 0;  // 1 grey, 3 interleaved red, green, blue
    GreySampleLayout layout;      // grey samples; colour ones are 8 or 16 bits allocated
    bool inverted = false;        // MONOCHROME1: the lowest value is white
    FileWindow window;
    WCHAR formatText[kFormatTextLength] = {};
    std::vector<uint8_t> frame;   // the first frame's samples in native byte order

    // Bytes one frame of this size and layout takes.
    uint64_t FrameBytes() const
    {
        return uint64_t(width) * uint64_t(height) * uint64_t(samplesPerPixel) * uint64_t(layout.bitsAllocated / 8);
    }
};

// Whether the reader can take the picture apart: grey or colour samples of a layout it knows, and
// a size it may allocate. An image error code.
int32_t CheckDecodedPicture(const DecodedDicom& decoded);

// Parses and decompresses a file held in memory; returns an image error code. GDCM stops the
// process on some damaged files, so the program calls this through DecodeDicomIsolated.
int32_t DecodeDicom(const uint8_t* data, size_t size, DecodedDicom& out);

// Layer III joint stereo on the requantised lines of one granule (short windows still in
// the order they were sent): mid/side, and intensity stereo above the right channel's last
// non-zero line.
#pragma once

#include "audio/mpeg/layer3_band_tables.h"
#include "audio/mpeg/layer3_side_info.h"
#include "audio/mpeg/mpeg_frame_header.h"

// What intensity stereo needs to know of a granule: the right channel carries the positions.
struct Layer3StereoGranule {
    const MpegFrameHeader& header;
    const Layer3Granule& right;
    const Layer3Scalefactors& rightFactors;
    const Layer3BandEdges& bands;
    bool midSide;   // the frame also has mid/side on
};

// Mid/side to left/right over lines [from, to).
void Layer3MidSide(float* left, float* right, int from, int to);

// Intensity stereo over the whole granule, with mid/side below each region if it is on.
void Layer3IntensityStereo(const Layer3StereoGranule& granule, float* left, float* right);

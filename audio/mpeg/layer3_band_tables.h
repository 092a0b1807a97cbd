// Scale-factor band edges of Layer III for the nine sample rates (MPEG-1, MPEG-2 and
// MPEG-2.5, three each), as sample indices into one granule.
#pragma once

struct Layer3BandEdges {
    int longEdge[23];   // long bands 0..21; longEdge[22] = 576
    int shortEdge[14];  // short bands 0..12 within one window; shortEdge[13] = 192
};

// rateTable = version * 3 + sample-rate index (MPEG-1 0..2, MPEG-2 3..5, MPEG-2.5 6..8).
const Layer3BandEdges& Layer3Bands(int rateTable);

// Pre-emphasis added to the long-band scale factors when preflag is set.
extern const int kLayer3Pretab[22];

// Joint stereo rules where decoders disagree: which bands are intensity coded, and what marks
// a band as not intensity coded.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/mpeg/layer3_stereo.h"

namespace {

const float kHalfRoot = float(M_SQRT1_2);

struct Lines {
    std::vector<float> left = std::vector<float>(576, 0.0f);
    std::vector<float> right = std::vector<float>(576, 0.0f);
};

MpegFrameHeader JointStereoHeader(MpegVersion version, int modeExtension)
{
    MpegFrameHeader header;
    header.version = version;
    header.mode = MODE_JOINT_STEREO;
    header.modeExtension = modeExtension;
    header.channels = 2;
    return header;
}

// First line of short band `band` in window `window`, in the order the windows are sent.
int ShortLine(const Layer3BandEdges& bands, int band, int window)
{
    const int width = bands.shortEdge[band + 1] - bands.shortEdge[band];
    return 3 * bands.shortEdge[band] + window * width;
}

TEST(Layer3Stereo, LowSamplingFrequencyBandWithoutPositionBitsIsNotIntensityCoded)
{
    // Intensity only, long blocks, the right channel silent: every band lies above its last
    // line. Bands 0..10 have zero-width position fields (their only value is the "none"
    // mark), bands 11..20 one-bit fields holding position 0 (equal gains).
    const MpegFrameHeader header = JointStereoHeader(MpegVersion::Mpeg2, 1);
    const Layer3BandEdges& bands = Layer3Bands(3);
    Layer3Granule right;
    Layer3Scalefactors factors;
    for (int band = 0; band < 22; ++band)
        factors.longIllegalPosition[band] = band <= 10 ? 0 : 1;
    Lines lines;
    std::fill(lines.left.begin(), lines.left.end(), 0.5f);

    Layer3IntensityStereo({header, right, factors, bands, false}, lines.left.data(), lines.right.data());

    for (int i = 0; i < 576; ++i) {
        const bool intensity = i >= bands.longEdge[11];   // band 21 takes band 20's position
        EXPECT_FLOAT_EQ(lines.left[i], 0.5f) << i;
        EXPECT_FLOAT_EQ(lines.right[i], intensity ? 0.5f : 0.0f) << i;
    }
}

TEST(Layer3Stereo, ShortWindowsFindTheirOwnIntensityStart)
{
    // MPEG-1 with mid/side and intensity, pure short blocks; left carries 1.0 everywhere.
    const MpegFrameHeader header = JointStereoHeader(MpegVersion::Mpeg1, 3);
    const Layer3BandEdges& bands = Layer3Bands(0);
    Layer3Granule right;
    right.blockType = BLOCK_SHORT;
    Layer3Scalefactors factors;
    std::fill(std::begin(factors.shortIllegalPosition), std::end(factors.shortIllegalPosition), 7);
    factors.shortBand[11][0] = 6;   // would send band 12 wholly left, were it intensity coded
    factors.shortBand[11][1] = 6;
    factors.shortBand[3][2] = 9;    // beyond 0..6: no position, so mid/side
    factors.shortBand[4][2] = 0;    // wholly right
    Lines lines;
    std::fill(lines.left.begin(), lines.left.end(), 1.0f);
    lines.right[ShortLine(bands, 12, 0)] = 0.25f;   // window 0 has a line in band 12
    lines.right[ShortLine(bands, 11, 1)] = 0.25f;   // window 1's last line is in band 11

    Layer3IntensityStereo({header, right, factors, bands, true}, lines.left.data(), lines.right.data());

    struct Expected {
        int band, window;
        float left, right;   // at the band's first line
    };
    const Expected expected[] = {
        {12, 0, 1.25f * kHalfRoot, 0.75f * kHalfRoot},   // transmitted lines: mid/side
        {12, 1, 1.0f, 0.0f},                              // band 11's position
        {3, 2, kHalfRoot, kHalfRoot},
        {4, 2, 0.0f, 1.0f},
    };
    for (const Expected& e : expected) {
        const int line = ShortLine(bands, e.band, e.window);
        EXPECT_NEAR(lines.left[line], e.left, 1e-6) << "band " << e.band << " window " << e.window;
        EXPECT_NEAR(lines.right[line], e.right, 1e-6) << "band " << e.band << " window " << e.window;
    }
}

}  // namespace

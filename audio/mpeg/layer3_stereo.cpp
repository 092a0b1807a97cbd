#include "audio/mpeg/layer3_stereo.h"

#include <algorithm>
#include <cmath>

namespace {

// Intensity stereo gains (left, right) for one band position.
struct IntensityGains {
    float left, right;
};

IntensityGains Mpeg1IntensityGains(int position)
{
    if (position == 6)
        return {1.0f, 0.0f};
    const double ratio = std::tan(position * M_PI / 12.0);
    return {float(ratio / (1.0 + ratio)), float(1.0 / (1.0 + ratio))};
}

IntensityGains LsfIntensityGains(int position, bool halfSteps)
{
    const double base = halfSteps ? std::sqrt(0.5) : std::pow(2.0, -0.25);
    if (position == 0)
        return {1.0f, 1.0f};
    if (position & 1)
        return {float(std::pow(base, (position + 1) / 2)), 1.0f};
    return {1.0f, float(std::pow(base, position / 2))};
}

// One granule's stereo work: what it knows and the lines it changes.
struct StereoContext {
    const Layer3StereoGranule& granule;
    float* left;
    float* rightLines;
};

// One band span of the right channel above its last non-zero line: intensity stereo, unless
// its position is the illegal one, where mid/side (if on) applies instead.
void StereoBand(const StereoContext& c, int from, int to, int position, int illegalPosition)
{
    // MPEG-1 positions run 0..6, and 7 or more (a four-bit field holds up to 15) means none.
    // The lower sampling frequencies mark "none" with the largest value the band's field can
    // hold, so a band whose field has no bits is never intensity coded.
    if (position >= illegalPosition) {
        if (c.granule.midSide)
            Layer3MidSide(c.left, c.rightLines, from, to);
        return;
    }
    IntensityGains gains;
    if (c.granule.header.IsLowSamplingFrequency())
        gains = LsfIntensityGains(position, c.granule.right.scalefacCompress & 1);
    else
        gains = Mpeg1IntensityGains(position);
    for (int i = from; i < to; ++i) {
        const float value = c.left[i];
        c.left[i] = value * gains.left;
        c.rightLines[i] = value * gains.right;
    }
}

bool AnyNonzero(const float* lines, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (lines[i] != 0.0f)
            return true;
    return false;
}

void IntensityLongBands(const StereoContext& c, const Layer3BandEdges& bands, int bandTo)
{
    int lastBand = -1;   // the right channel's highest band with a non-zero line
    for (int band = bandTo - 1; band >= 0; --band)
        if (AnyNonzero(c.rightLines, bands.longEdge[band], bands.longEdge[band + 1])) {
            lastBand = band;
            break;
        }
    for (int band = 0; band < bandTo; ++band) {
        const int from = bands.longEdge[band];
        const int to = bands.longEdge[band + 1];
        if (band <= lastBand) {
            if (c.granule.midSide)
                Layer3MidSide(c.left, c.rightLines, from, to);
            continue;
        }
        // The last band has no factor of its own and takes its neighbour's position.
        const int source = std::min(band, 20);
        const Layer3Scalefactors& factors = c.granule.rightFactors;
        StereoBand(c, from, to, factors.longBand[source], factors.longIllegalPosition[source]);
    }
}

// Short windows: each window finds its own last non-zero band. Returns true when some window
// has non-zero lines in its first short band (so the long part of a mixed block is below it).
bool IntensityShortBands(const StereoContext& c, const Layer3BandEdges& bands, int firstBand)
{
    bool nonzeroAtStart = false;
    for (int w = 0; w < 3; ++w) {
        int lastBand = firstBand - 1;
        for (int band = 12; band >= firstBand; --band) {
            const int width = bands.shortEdge[band + 1] - bands.shortEdge[band];
            const int from = 3 * bands.shortEdge[band] + w * width;
            if (AnyNonzero(c.rightLines, from, from + width)) {
                lastBand = band;
                break;
            }
        }
        nonzeroAtStart = nonzeroAtStart || lastBand >= firstBand;
        for (int band = firstBand; band < 13; ++band) {
            const int width = bands.shortEdge[band + 1] - bands.shortEdge[band];
            const int from = 3 * bands.shortEdge[band] + w * width;
            if (band <= lastBand) {
                if (c.granule.midSide)
                    Layer3MidSide(c.left, c.rightLines, from, from + width);
                continue;
            }
            // Band 12 has no factor either and takes band 11's position, but only in windows
            // where the right channel has no lines in it.
            const int source = std::min(band, 11);
            const Layer3Scalefactors& factors = c.granule.rightFactors;
            StereoBand(c, from, from + width, factors.shortBand[source][w], factors.shortIllegalPosition[source]);
        }
    }
    return nonzeroAtStart;
}

}  // namespace

void Layer3MidSide(float* left, float* right, int from, int to)
{
    const float k = float(M_SQRT1_2);
    for (int i = from; i < to; ++i) {
        const float m = left[i];
        const float s = right[i];
        left[i] = (m + s) * k;
        right[i] = (m - s) * k;
    }
}

void Layer3IntensityStereo(const Layer3StereoGranule& granule, float* left, float* right)
{
    const StereoContext c{granule, left, right};
    const Layer3BandEdges& bands = granule.bands;
    if (c.granule.right.blockType != BLOCK_SHORT) {
        IntensityLongBands(c, bands, 22);
        return;
    }
    if (!c.granule.right.mixedBlock) {
        IntensityShortBands(c, bands, 0);
        return;
    }
    const int longBands = bands.longEdge[8] <= 36 ? 8 : 6;
    if (IntensityShortBands(c, bands, 3)) {
        if (c.granule.midSide)
            Layer3MidSide(c.left, c.rightLines, 0, bands.longEdge[longBands]);
    } else {
        IntensityLongBands(c, bands, longBands);
    }
}


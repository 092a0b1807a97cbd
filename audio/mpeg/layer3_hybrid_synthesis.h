// The Layer III hybrid filter bank of one channel: inverse MDCT of each subband with the
// block's window, overlap-add with the previous granule and frequency inversion, giving the
// subband samples that the polyphase synthesis turns into PCM.
#pragma once

class Layer3HybridSynthesis {
public:
    Layer3HybridSynthesis() { Reset(); }
    void Reset();
    // spectrum: 576 lines (short blocks already reordered); subbandsUsed: subbands that may be
    // non-zero (the rest only release their overlap). Writes out[18][32], time-major.
    void Run(const float* spectrum, int subbandsUsed, int blockType, bool mixedBlock, float out[18][32]);

private:
    float overlap_[32][18];
};

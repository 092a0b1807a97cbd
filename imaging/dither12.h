// "Optimize for 12-bit displays": serpentine Floyd–Steinberg error diffusion of 24-bit and
// grey 8-bit images down to 4 bits per channel, in integer fixed point.
#pragma once

#include <cstdint>
#include <vector>

struct CodecRegistry;
struct LoadedImage;

// Buffers kept between calls; they grow and never shrink.
struct Dither12State {
    std::vector<int32_t> errorRows[2];
    std::vector<uint8_t> scratch;
};

void Dither12(CodecRegistry& registry, LoadedImage& loaded);

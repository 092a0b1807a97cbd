// The shared body of the reader fuzz targets: one load of the input through the reader, at full
// size or (for odd-sized inputs) with reduced-size loading, then every further page it offers.
#pragma once

#include <cstddef>
#include <cstdint>

class ImageReader;

int FuzzReader(ImageReader* (*createReader)(), const uint8_t* data, size_t size);

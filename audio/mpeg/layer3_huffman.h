// Huffman decoding of the Layer III spectrum: value pairs of the big-values region (with
// linbits escapes) and quadruples of the count1 region, signs included.
#pragma once

#include <cstddef>

#include "audio/mpeg/mpeg_bit_reader.h"

// Decodes pairCount pairs with table tableSelect (0..31) into values[0 .. 2 * pairCount).
// Table 0 and the unused numbers 4 and 14 give zeros and read nothing.
void DecodeHuffmanPairs(MpegBitReader& reader, int tableSelect, int pairCount, int* values);

// Decodes quadruples from values[start] on while the reader is before endBit and the spectrum
// has room; returns the index after the last value kept. A quadruple whose code runs past
// endBit is dropped, as the stream has then ended inside it.
int DecodeHuffmanQuads(MpegBitReader& reader, bool tableB, size_t endBit, int start, int* values);

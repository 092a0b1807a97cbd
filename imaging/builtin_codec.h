// The program's own codec library: the first entry of every codec registry.
#pragma once

#include "imaging/codec_registry.h"

class ImageReader;

// The built-in format rows, in table order (row index selects the reader).
const FormatRow* BuiltinFormatRows();

// The built-in entry (one per process; its functions carry no per-registry state).
CodecEntry* BuiltinCodecEntry();

// Creates the reader of built-in row `row`; null when that row has no reader (yet).
ImageReader* CreateBuiltinReader(int row);

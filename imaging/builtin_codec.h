// The program's own codec library: the first entry of every codec registry.
#pragma once

#include "imaging/codec_registry.h"

class ImageReader;

// The built-in format rows, in table order (row index selects the reader).
const FormatRow* BuiltinFormatRows();

// The built-in entry (one per process; its functions carry no per-registry state).
CodecEntry* BuiltinCodecEntry();

// Rows of the media formats, whose readers come from the video and sound layers.
constexpr int FORMAT_ROW_MPEG = 7;
constexpr int FORMAT_ROW_AVI = 8;
constexpr int FORMAT_ROW_QUICKTIME = 9;
constexpr int FORMAT_ROW_MP4 = 10;
constexpr int FORMAT_ROW_WINDOWS_MEDIA = 11;
constexpr int FORMAT_ROW_MP3 = 12;
constexpr int FORMAT_ROW_URL_LINK = 13;

// Creates the reader of built-in row `row`; null when that row has no reader (yet).
ImageReader* CreateBuiltinReader(int row);

// Gives a media row its reader (once, at start-up, before any load); rows with a built-in
// reader keep it.
void SetMediaReader(int row, ImageReader* (*factory)());

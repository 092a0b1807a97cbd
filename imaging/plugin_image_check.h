// What the host checks of an image a plug-in hands back. A plug-in is outside code: its header,
// sizes and pointers are compared with the DIB section the platform actually made before any
// part of the program reads a pixel.
#pragma once

#include "imaging/dib_image.h"

// True when `image` is a complete picture: a 40-byte bottom-up header of a DIB depth whose
// image size matches width, height and depth, a palette count within the depth, a bitmap that
// is a DIB section of exactly that size whose pixel memory is `image.bits`, a frame count of at
// least one and no frame source (only the program's own media readers make those).
bool PluginImageConsistent(const DibImage& image);

// What happens to an image a plug-in's call left behind when that call failed.
enum class PluginFailure { kFreeImage, kKeepConsistentImage };

// Takes over the result of a plug-in's load or frame load: the format text is cut to its field
// and the window/level pointer and path the host gave are put back. A successful result whose
// image is not consistent is freed through the plug-in and turned into IMGERR_CORRUPT. After a
// failure the image is freed as `onFailure` says (an inconsistent one always). Returns the code
// to report.
int32_t AcceptPluginResult(CodecEntry& entry, DibImage& image, int32_t error, WindowLevelState* windowLevel,
                           const WCHAR (&path)[MAX_PATH], PluginFailure onFailure);

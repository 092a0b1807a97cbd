// The interface an image plug-in library answers: the exports the host looks up by name, with
// the signatures it calls them by. The loading, saving and aborting exports have the shapes of
// the CodecEntry functions (codec_registry.h); a plug-in fills the same DibImage the built-in
// readers fill and reads the same WindowLevelState.
#pragma once

#include "adjust/window_level_state.h"
#include "imaging/codec_registry.h"

#include <cstddef>
#include <cstdint>

// What RGetVersion answers for a library built for this host.
constexpr int32_t kImagePluginVersion = 101;

using RGetVersionFunction = int32_t (*)();
using RGetSupportedFormatsFunction = const FormatRow* (*)();
using RLoadImageFunction = decltype(CodecEntry::RLoadImage);
using RLoadFrameFunction = decltype(CodecEntry::RLoadFrame);
using RDeleteImageFunction = decltype(CodecEntry::RDeleteImage);
using RAbortLoadingFunction = decltype(CodecEntry::RAbortLoading);
using RRegAllocFuncFunction = decltype(CodecEntry::RRegAllocFunc);

// Plug-ins read and fill the window/level record in place, so its in-memory layout must be the
// 352-byte layout every plug-in is written against.
static_assert(sizeof(WindowLevelState) == kWindowLevelStateSize);
static_assert(offsetof(WindowLevelState, samplesPerPixel) == 14);
static_assert(offsetof(WindowLevelState, negative) == 20);
static_assert(offsetof(WindowLevelState, valueTable) == 24);
static_assert(offsetof(WindowLevelState, rescaleIntercept) == 280);
static_assert(offsetof(WindowLevelState, dataMin) == 292);
static_assert(offsetof(WindowLevelState, centre) == 300);
static_assert(offsetof(WindowLevelState, defaultCentre) == 308);
static_assert(offsetof(WindowLevelState, sliderLow) == 324);
static_assert(offsetof(WindowLevelState, paletteIndex) == 348);

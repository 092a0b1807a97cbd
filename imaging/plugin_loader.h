// Image plug-in libraries: every library in the program's folder whose name matches
// "RImg*.dll" (the host's "libRImg*.so") that answers the plug-in interface (image_plugin.h)
// becomes a codec entry after the built-in one.
#pragma once

#include "imaging/codec_registry.h"

// The name pattern plug-in libraries are found by.
constexpr char16_t kPluginPattern[] = u"RImg*.dll";

// Adds every plug-in of the program's folder to `registry`, in the order the folder lists them.
// A library that cannot be loaded, answers another version, lacks a required export or offers
// a malformed format table is skipped with a note on stderr. Always true.
bool LoadPlugins(CodecRegistry& registry);

// The same for the plug-ins of `folder` (a device path).
bool LoadPluginsFrom(CodecRegistry& registry, const WCHAR* folder);

// Releases the registry's dither buffers and every plug-in entry, unloading its library; the
// built-in entry stays. Images a plug-in made must have been freed through it before.
void UnloadPlugins(CodecRegistry& registry);

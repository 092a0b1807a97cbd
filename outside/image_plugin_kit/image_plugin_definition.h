// What a plug-in built on the kit supplies; plugin_exports.cpp turns it into the library's
// exports. The reader follows the built-in readers' conventions (imaging/image_reader.h).
#pragma once

#include "imaging/codec_registry.h"
#include "imaging/image_reader.h"

// The plug-in's format table, ended by a row whose extension list is null.
const FormatRow* PluginFormatRows();

// A new reader for one load (deleted by the caller); null when memory is short.
ImageReader* CreatePluginReader();

// The codec registry of the plug-in tests: the built-in entry and every plug-in of the test's
// own folder, which is the program's, loaded once as the program loads them.
#pragma once

#include "imaging/codec_registry.h"

CodecRegistry& ProgramPlugins();

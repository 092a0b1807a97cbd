// The command line of `nimbalo`: display options, the device root, and at most one file,
// folder pattern or album to open.
#pragma once

#include "platform/display/screen.h"

#include <string>

struct ProgramOptions {
    DisplayOptions display;
    std::string deviceRoot;  // --device-root DIR; empty: the default place
    std::string file;        // host path as given; empty: none
};

// False with a message for an unknown option, a bad value or more than one file.
bool ParseProgramOptions(int argc, char** argv, ProgramOptions& options, std::string& error);
std::string ProgramUsage(const char* programName);

// Making the program the host desktop's default viewer for file types: a desktop entry for it in
// the user's data folder ($XDG_DATA_HOME/applications/nimbalo.desktop) that lists the MIME types
// it was associated with, and those types' defaults in the user's mimeapps.list
// ($XDG_CONFIG_HOME). Only what the program itself wrote is ever removed: another program's
// defaults stay, behind ours, and the files are replaced atomically.
#pragma once

#include <string>
#include <vector>

constexpr const char* kDesktopEntryName = "nimbalo.desktop";

// Adds `mimeTypes` to the desktop entry (writing it, with `program` as its command, when it is
// missing) and makes the program their default. False when a file could not be written.
bool RegisterHostFileTypes(const std::string& program, const std::vector<std::string>& mimeTypes);
// Takes `mimeTypes` off the desktop entry and the program off their defaults; the entry goes when
// no type is left. False when a file could not be written.
bool UnregisterHostFileTypes(const std::vector<std::string>& mimeTypes);

// The host's file of the running program.
std::string RunningProgramHostPath();

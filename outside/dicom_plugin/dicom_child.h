// What a process that decodes DICOM pictures for the program does: it gives up the program's
// crash handling, since GDCM stopping it only means a damaged file, and answers each picture
// with a reply through a file descriptor, within a memory budget fitting the picture's size.
#pragma once

#include <cstddef>
#include <cstdint>

// Dies quietly from here on: default signal actions, warnings and sanitizer reports to
// /dev/null, and no death callback of the parent's.
void BecomeDecodingProcess();

// Decodes one file under a memory budget for its size and writes the reply to `fd`. False
// when the reply could not be written.
bool DecodeAndReply(int fd, const uint8_t* data, size_t size);

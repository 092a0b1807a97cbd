// What a process that decodes DICOM pictures for the program does: it gives up the program's
// crash handling, since GDCM stopping it only means a damaged file, and answers each picture
// with a reply through a file descriptor, within a memory budget fitting the picture's size
// and a budget of processor time.
#pragma once

#include <cstddef>
#include <cstdint>

// Dies quietly from here on: default signal actions (and a plain exit at the processor-time
// limit), warnings and sanitizer reports to /dev/null, and no death callback of the parent's.
void BecomeDecodingProcess();

// Processor seconds the program's decoding child may spend on one picture: many times what the
// largest real file takes, so that only a file that keeps GDCM looping runs into it (and then
// reads as damaged instead of loading for ever).
constexpr int kProcessorSecondsPerPicture = 30;

// Decodes one file under a memory budget for its size and a budget of processor seconds, and
// writes the reply to `fd`. False when the reply could not be written.
bool DecodeAndReply(int fd, const uint8_t* data, size_t size, int processorSeconds);

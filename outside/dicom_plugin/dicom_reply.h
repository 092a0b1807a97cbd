// The decoding child's reply to the program: a record of what it decoded, then the first
// frame's samples. The program reads it like any input that came from a file: a reply that is
// cut short or describes a picture the reader cannot take is a damaged file.
#pragma once

#include "outside/dicom_plugin/dicom_decode.h"

// Writes the reply for a decode that ended with `error` (the picture goes along only when the
// decode succeeded). False when the pipe closed early.
bool SendDicomReply(int fd, int32_t error, const DecodedDicom& decoded);

// Reads a reply into `out`: the child's error code, IMGERR_CORRUPT for a reply cut short or
// describing no usable picture, or IMGERR_ABORTED when the load was aborted meanwhile.
int32_t ReceiveDicomReply(int fd, DecodedDicom& out);

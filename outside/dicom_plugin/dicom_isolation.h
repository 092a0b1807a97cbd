// GDCM's decoding runs in a child process: the library stops the process (failed assertions)
// on some damaged files, and a picture must never take the program down with it. The child
// parses and decompresses, hands the samples back through a pipe and ends; a child that dies
// means a damaged file.
#pragma once

#include "outside/dicom_plugin/dicom_decode.h"

// DecodeDicom in a child process. Returns its error code, IMGERR_CORRUPT when the child died,
// or IMGERR_ABORTED when the load was aborted meanwhile (the child is then stopped).
int32_t DecodeDicomIsolated(const uint8_t* data, size_t size, DecodedDicom& out);

// The DICOM plug-in with the fuzzer's input standing for its decoding child's reply. Linked
// ahead of the plug-in's library, this definition replaces the one that forks a child per
// picture, so the program's reading of the reply and its conversion of the samples into the
// picture run in-process, thousands of times a second; GDCM's side is dicom_plugin_fuzz's.
#include "imaging/image_error.h"
#include "outside/dicom_plugin/dicom_isolation.h"
#include "outside/dicom_plugin/dicom_reply.h"

#include <sys/mman.h>
#include <unistd.h>

int32_t DecodeDicomIsolated(const uint8_t* data, size_t size, DecodedDicom& out)
{
    static const int reply = memfd_create("dicom-reply", 0);
    if (reply < 0 || ftruncate(reply, 0) != 0 || pwrite(reply, data, size, 0) != ssize_t(size) ||
        lseek(reply, 0, SEEK_SET) != 0)
        return IMGERR_NO_MEMORY;
    return ReceiveDicomReply(reply, out);
}

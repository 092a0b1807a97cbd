/*
 * Runs DecodeDicom in a forked child that writes its reply into a pipe; the parent reads that
 * reply, kills the child unless it came back OK, and reaps it.
 */
#include "outside/dicom_plugin/dicom_isolation.h"

#include "imaging/image_error.h"
#include "outside/dicom_plugin/dicom_child.h"
#include "outside/dicom_plugin/dicom_reply.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

[[noreturn]] void RunChild(int fd, const uint8_t* data, size_t size)
{
    BecomeDecodingProcess();
    // _exit keeps the child from running the destructors and exit handlers it inherited from the
    // parent through fork.
    _exit(DecodeAndReply(fd, data, size, kProcessorSecondsPerPicture) ? 0 : 1);
}

}  // namespace

int32_t DecodeDicomIsolated(const uint8_t* data, size_t size, DecodedDicom& out)
{
    int fds[2];
    if (pipe(fds) != 0) return IMGERR_NO_MEMORY;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return IMGERR_NO_MEMORY;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], data, size);
    }
    // Closing the parent's write end lets the read reach end of file once the child exits, even if
    // the child never wrote.
    close(fds[1]);
    const int32_t error = ReceiveDicomReply(fds[0], out);
    close(fds[0]);
    if (error != IMGERR_OK) kill(child, SIGKILL);
    int status = 0;
    // Retried only when a signal interrupted the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return error;
}

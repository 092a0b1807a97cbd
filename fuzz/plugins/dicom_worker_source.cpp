// The DICOM plug-in with one long-lived decoding process in place of a child per picture.
// Linked ahead of the plug-in's library, this definition replaces the one that forks: under
// the address checker a fork costs tens of milliseconds (copying the page tables of the
// sanitised process and the copy-on-write faults after it), twenty times GDCM's decoding of
// a small input. The worker decodes with the plug-in's own child code. A picture that stops
// it (GDCM's failed assertions, its crashes) counts as damaged, as with a child: an assertion
// is answered in the worker itself, anything else ends it and the next picture starts a new one.
//
// The input and the reply pass through two memory files the worker shares with the harness,
// so that a reply the harness stops reading early never leaves bytes behind for the next one.
// Both are written from their start and read no further than what was written, so they are
// never truncated, and their pages stay allocated from one input to the next.
// The worker's processor time counts with the harness's, since the harness waits for it.
#include "fuzz/plugins/throwing_new.h"
#include "imaging/image_error.h"
#include "outside/dicom_plugin/dicom_child.h"
#include "outside/dicom_plugin/dicom_isolation.h"
#include "outside/dicom_plugin/dicom_reply.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

struct Worker {
    pid_t pid = -1;
    int input = -1;   // memory file holding the picture
    int reply = -1;   // memory file the worker writes its reply to
    int socket = -1;  // the picture's size goes one way, a byte for a finished reply the other
};

Worker g_worker;

// Sends or receives one small message whole; false when the other side has gone. Sending never
// raises SIGPIPE, so a worker stopped by GDCM does not take the harness with it.
bool SendWhole(int fd, const void* data, size_t size)
{
    ssize_t n;
    while ((n = send(fd, data, size, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return n == ssize_t(size);
}

bool ReceiveWhole(int fd, void* data, size_t size)
{
    ssize_t n;
    while ((n = recv(fd, data, size, MSG_WAITALL)) < 0 && errno == EINTR) {
    }
    return n == ssize_t(size);
}

// Declared lengths of hundreds of megabytes, allocated and cleared, would take most of the
// fuzzer's time. Half a megabyte holds any frame the harness's 64 K-pixel cap lets through,
// and the decoding paths are the same for larger ones.
constexpr std::size_t kLargestWorkerAllocation = std::size_t(512) << 10;

// A file that keeps GDCM looping ends the worker after this much processor time, well within
// the fuzzer's time-out (the program's child allows far more, for the largest real files).
constexpr int kWorkerProcessorSeconds = 2;

// GDCM's failed assertions abort the decode; the worker goes back to its loop instead of dying,
// and answers that the file is damaged, as the program concludes from a child that died. What
// the abandoned decode held stays allocated, so the worker ends after this many of them.
constexpr int kAbortsPerWorker = 256;

sigjmp_buf g_beforeDecode;

void AbandonDecode(int)
{
    siglongjmp(g_beforeDecode, 1);
}

bool AnswerOne(uint64_t size, std::vector<uint8_t>& picture)
{
    picture.resize(size_t(size));
    return pread(g_worker.input, picture.data(), picture.size(), 0) == ssize_t(picture.size()) &&
           lseek(g_worker.reply, 0, SEEK_SET) == 0 &&
           DecodeAndReply(g_worker.reply, picture.data(), picture.size(), kWorkerProcessorSeconds);
}

bool AnswerDamaged()
{
    return lseek(g_worker.reply, 0, SEEK_SET) == 0 &&
           SendDicomReply(g_worker.reply, IMGERR_CORRUPT, DecodedDicom{});
}

[[noreturn]] void ServePictures(int socket)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a harness ended by a time-out leaves no worker behind
    BecomeDecodingProcess();
    LimitSingleAllocations(kLargestWorkerAllocation);
    signal(SIGABRT, AbandonDecode);
    std::vector<uint8_t> picture;
    uint64_t size = 0;
    int aborts = 0;
    const char finished = 1;
    while (ReceiveWhole(socket, &size, sizeof size)) {
        const bool aborted = sigsetjmp(g_beforeDecode, 1) != 0;
        if (aborted && ++aborts > kAbortsPerWorker) break;
        if (!(aborted ? AnswerDamaged() : AnswerOne(size, picture)) || !SendWhole(socket, &finished, 1)) break;
    }
    _exit(0);
}

void StopWorker()
{
    if (g_worker.pid < 0) return;
    close(g_worker.socket);
    int status = 0;
    while (waitpid(g_worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    g_worker.pid = -1;
}

// The harness and its worker take turns and never run at once, so they share one processor:
// waking a process on the same processor is a plain switch, where waking it on the other one
// interrupts that processor, which costs more than a small decode on a virtual machine. The
// worker, and any that replaces it, inherits the harness's processor.
void StayOnThisProcessor()
{
    const int processor = sched_getcpu();
    if (processor < 0) return;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(processor, &only);
    sched_setaffinity(0, sizeof only, &only);
}

bool StartWorker()
{
    static const bool registered = (std::atexit(StopWorker), StayOnThisProcessor(), true);
    (void)registered;
    if (g_worker.input < 0) g_worker.input = memfd_create("dicom-input", 0);
    if (g_worker.reply < 0) g_worker.reply = memfd_create("dicom-reply", 0);
    int ends[2];
    if (g_worker.input < 0 || g_worker.reply < 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        ServePictures(ends[1]);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return false;
    }
    g_worker.pid = pid;
    g_worker.socket = ends[0];
    return true;
}

}  // namespace

int32_t DecodeDicomIsolated(const uint8_t* data, size_t size, DecodedDicom& out)
{
    if (g_worker.pid < 0 && !StartWorker()) return IMGERR_NO_MEMORY;
    const uint64_t request = size;
    char finished = 0;
    if (pwrite(g_worker.input, data, size, 0) != ssize_t(size)) return IMGERR_NO_MEMORY;
    if (!SendWhole(g_worker.socket, &request, sizeof request) || !ReceiveWhole(g_worker.socket, &finished, 1)) {
        StopWorker();  // stopped by GDCM: a damaged file
        return IMGERR_CORRUPT;
    }
    if (lseek(g_worker.reply, 0, SEEK_SET) != 0) return IMGERR_NO_MEMORY;
    return ReceiveDicomReply(g_worker.reply, out);
}

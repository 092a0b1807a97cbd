#include "outside/dicom_plugin/dicom_child.h"

#include "imaging/image_error.h"
#include "outside/dicom_plugin/dicom_decode.h"
#include "outside/dicom_plugin/dicom_reply.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define NIMBALO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBALO_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef NIMBALO_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Moves a resource's soft limit to `wanted` (no further than the hard limit), leaving the hard
// limit as it is, so that a process decoding one picture after another can set it for each.
void SetSoftLimit(int resource, uint64_t wanted)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max ? rlim_t(wanted) : limit.rlim_max;
    setrlimit(resource, &limit);
}

// GDCM allocates an element's declared length before it reads the value, so a file claiming a
// value of gigabytes would cost that much memory (and the seconds to clear it). The process may
// grow only by a budget that any real file of its size stays within: its copies of the file
// and the decompressed frames, which even JPEG 2000 keeps within a small multiple of the file.
// The limit is relative to what the process already has, so the terabytes of address space the
// address checker reserves at start-up count for nothing.
void LimitMemory(size_t fileBytes)
{
    constexpr uint64_t kBaseBudgetBytes = uint64_t(96) << 20;
    constexpr uint64_t kBudgetPerFileByte = 48;
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0) return;
    const uint64_t current = uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
    SetSoftLimit(RLIMIT_AS, current + kBaseBudgetBytes + kBudgetPerFileByte * uint64_t(fileBytes));
}

// Some damaged files keep GDCM looping for ever; the decode may use `seconds` of processor time
// more than the process has used so far, after which SIGXCPU ends it.
void LimitProcessorTime(int seconds)
{
    rusage used{};
    if (getrusage(RUSAGE_SELF, &used) != 0) return;
    // User and system seconds, each rounded up.
    const uint64_t usedSeconds = uint64_t(used.ru_utime.tv_sec) + 1 + uint64_t(used.ru_stime.tv_sec) + 1;
    SetSoftLimit(RLIMIT_CPU, usedSeconds + uint64_t(seconds));
}

void EndAtProcessorLimit(int)
{
    _exit(1);
}

}  // namespace

void BecomeDecodingProcess()
{
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, SIG_DFL);
    ::signal(SIGXCPU, EndAtProcessorLimit);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }
    // Under the address checker, running out of the budget ends the process through the
    // checker's report, which would run the death callback a fuzzer or test harness set.
#ifdef NIMBALO_ADDRESS_SANITIZER
    __sanitizer_set_death_callback(nullptr);
#endif
}

bool DecodeAndReply(int fd, const uint8_t* data, size_t size, int processorSeconds)
{
    LimitMemory(size);
    LimitProcessorTime(processorSeconds);
    DecodedDicom decoded;
    int32_t error = IMGERR_CORRUPT;
    try {
        error = DecodeDicom(data, size, decoded);
    } catch (...) {
        error = IMGERR_CORRUPT;
    }
    return SendDicomReply(fd, error, decoded);
}

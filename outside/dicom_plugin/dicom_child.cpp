#include "outside/dicom_plugin/dicom_child.h"

#include "imaging/image_error.h"
#include "outside/dicom_plugin/dicom_decode.h"
#include "outside/dicom_plugin/dicom_reply.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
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

// GDCM allocates an element's declared length before it reads the value, so a file claiming a
// value of gigabytes would cost that much memory (and the seconds to clear it). The process may
// grow only by a budget that any real file of its size stays within: its copies of the file
// and the decompressed frames, which even JPEG 2000 keeps within a small multiple of the file.
// The limit is relative to what the process already has, so the terabytes of address space the
// address checker reserves at start-up count for nothing. Only the soft limit moves, so that a
// process decoding one picture after another can set it anew for each.
void LimitMemory(size_t fileBytes)
{
    constexpr uint64_t kBaseBudgetBytes = uint64_t(96) << 20;
    constexpr uint64_t kBudgetPerFileByte = 48;
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    rlimit limit{};
    if (pages <= 0 || getrlimit(RLIMIT_AS, &limit) != 0) return;
    const uint64_t current = uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
    const uint64_t wanted = current + kBaseBudgetBytes + kBudgetPerFileByte * uint64_t(fileBytes);
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max ? rlim_t(wanted) : limit.rlim_max;
    setrlimit(RLIMIT_AS, &limit);
}

}  // namespace

void BecomeDecodingProcess()
{
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, SIG_DFL);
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

bool DecodeAndReply(int fd, const uint8_t* data, size_t size)
{
    LimitMemory(size);
    DecodedDicom decoded;
    int32_t error = IMGERR_CORRUPT;
    try {
        error = DecodeDicom(data, size, decoded);
    } catch (...) {
        error = IMGERR_CORRUPT;
    }
    return SendDicomReply(fd, error, decoded);
}

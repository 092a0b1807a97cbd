#include "outside/dicom_plugin/dicom_isolation.h"

#include "imaging/image_error.h"
#include "outside/dicom_plugin/dicom_reply.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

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

// GDCM allocates an element's declared length before it reads the value, so a file claiming a
// value of gigabytes would cost that much memory (and the seconds to clear it). The child may
// grow only by a budget that any real file of its size stays within: its copies of the file
// and the decompressed frames, which even JPEG 2000 keeps within a small multiple of the file.
// The limit is relative to what the process already has, so the terabytes of address space the
// address checker reserves at start-up count for nothing.
void LimitChildMemory(size_t fileBytes)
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
    const uint64_t budget = kBaseBudgetBytes + kBudgetPerFileByte * uint64_t(fileBytes);
    const rlimit limit{rlim_t(current + budget), rlim_t(current + budget)};
    setrlimit(RLIMIT_AS, &limit);
}

// Under the address checker, running out of the budget ends the child through the checker's
// report, which would run the death callback a fuzzer or test harness set for the parent.
void QuietSanitizerDeath()
{
#ifdef NIMBALO_ADDRESS_SANITIZER
    __sanitizer_set_death_callback(nullptr);
#endif
}

[[noreturn]] void RunChild(int fd, const uint8_t* data, size_t size)
{
    // The child dies of what GDCM does to it, quietly: no crash handler of the parent's runs.
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, SIG_DFL);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    QuietSanitizerDeath();
    LimitChildMemory(size);
    DecodedDicom decoded;
    int32_t error = IMGERR_CORRUPT;
    try {
        error = DecodeDicom(data, size, decoded);
    } catch (...) {
        error = IMGERR_CORRUPT;
    }
    const bool sent = SendDicomReply(fd, error, decoded);
    _exit(sent ? 0 : 1);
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
    close(fds[1]);
    const int32_t error = ReceiveDicomReply(fds[0], out);
    close(fds[0]);
    if (error != IMGERR_OK) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return error;
}

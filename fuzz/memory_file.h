// A fuzzer's bytes as a file that readers open by name: one anonymous in-memory file per
// process, rewritten for every input, so nothing touches the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The path of a file holding exactly `data`, or an empty string when it cannot be written.
inline std::string MemoryFileWith(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("fuzz-input", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) return {};
    return "/proc/self/fd/" + std::to_string(fd);
}

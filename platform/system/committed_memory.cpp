#include "platform/system/committed_memory.h"

#include <sys/mman.h>

CommittedMemory::~CommittedMemory() { Release(); }

bool CommittedMemory::Allocate(size_t size)
{
    Release();
    if (size == 0) return true;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) return false;
    data_ = static_cast<uint8_t*>(block);
    size_ = size;
    return true;
}

void CommittedMemory::Release()
{
    if (data_) munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

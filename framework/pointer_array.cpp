#include "framework/pointer_array.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

int PointerArray::Grow(int n)
{
    if (n < 0) return -1;
    if (count_ + int64_t(n) > capacity_) {
        const int64_t capacity = capacity_ + int64_t(n / 20) * 20 + 20;
        if (capacity > (int64_t(1) << 28)) return -1;
        auto* storage = static_cast<void**>(std::realloc(storage_, size_t(capacity) * sizeof(void*)));
        if (!storage) return -1;
        std::memset(storage + capacity_, 0, size_t(capacity - capacity_) * sizeof(void*));
        storage_ = storage;
        capacity_ = int(capacity);
    }
    const int first = count_;
    count_ += n;
    return first;
}

int PointerArray::Add(void* element)
{
    const int index = Grow(1);
    if (index >= 0) storage_[index] = element;
    return index;
}

bool PointerArray::Set(int index, void* element)
{
    if (index < 0 || index >= count_) return false;
    storage_[index] = element;
    return true;
}

void* PointerArray::RemoveAt(int index)
{
    if (index < 0 || index >= count_) return nullptr;
    void* element = storage_[index];
    std::memmove(storage_ + index, storage_ + index + 1, size_t(count_ - index - 1) * sizeof(void*));
    storage_[--count_] = nullptr;
    return element;
}

void PointerArray::Clear()
{
    if (destroy_ && !notOwner_)
        for (int i = 0; i < count_; ++i) destroy_(storage_[i]);
    std::free(storage_);
    storage_ = nullptr;
    count_ = capacity_ = 0;
}

// A growable array of pointers, used for the image list, page lists and provider lists.
// It grows in steps of twenty so that adding entries one by one reallocates rarely, and
// optionally owns its elements through a destructor callback.
#pragma once

#include <cstddef>

class PointerArray {
public:
    using ElementDestructor = void (*)(void* element);

    explicit PointerArray(ElementDestructor destroy = nullptr, bool notOwner = false)
        : destroy_(destroy), notOwner_(notOwner) {}
    ~PointerArray() { Clear(); }
    PointerArray(const PointerArray&) = delete;
    PointerArray& operator=(const PointerArray&) = delete;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    void* At(int index) const { return index >= 0 && index < count_ ? storage_[index] : nullptr; }
    template <typename T>
    T* Get(int index) const { return static_cast<T*>(At(index)); }
    void** Data() { return storage_; }

    // Appends `n` null elements and returns the index of the first, or -1 when memory is short
    // (the array is then unchanged).
    int Grow(int n);
    // Appends one element; returns its index or -1.
    int Add(void* element);
    bool Set(int index, void* element);
    // Takes the element out without destroying it and closes the gap; returns it.
    void* RemoveAt(int index);
    // Destroys every element (unless the array is not their owner), frees the storage.
    void Clear();

private:
    ElementDestructor destroy_;
    bool notOwner_;
    int count_ = 0;
    int capacity_ = 0;
    void** storage_ = nullptr;
};

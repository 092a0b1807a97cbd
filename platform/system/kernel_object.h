// Handles of kernel objects (files, searches, threads, events, libraries' searches...): one
// table for the process, so a stale or foreign handle is refused instead of touching freed
// memory, and one CloseHandle for every kind.
#pragma once

#include "platform/win_types.h"

#include <chrono>
#include <memory>

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Waitable objects (threads, events) override this; true when signalled within the time.
    virtual bool Wait(DWORD /*milliseconds*/) { return false; }
    virtual bool IsWaitable() const { return false; }
};

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Releases the handle; the object goes when its last user lets go (a running thread keeps
// running after its handle is closed).
BOOL CloseHandle(HANDLE handle);

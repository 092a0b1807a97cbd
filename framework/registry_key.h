// A small wrapper over one registry key: a root, a path that grows as sub-keys are opened, and
// the open key. Numbers are stored as 4-byte binary values, texts as zero-terminated strings.
#pragma once

#include "platform/registry/registry.h"
#include "platform/win_types.h"

class RegistryKey {
public:
    // The path gets a trailing "\" when it is not empty and lacks one.
    RegistryKey(const char16_t* path, HKEY root);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Closes an open key, appends `subKey` to the path (names accumulate over calls), then
    // creates the key for writing or opens it for reading. False when the path would not fit
    // its 260 characters or the key cannot be opened.
    bool Open(const char16_t* subKey, bool forWriting);
    // False when the changes made through the key could not be written to the settings file.
    bool Close();

    // True only for a number: a binary (or double-word) value of exactly 4 bytes. A text of
    // 4 bytes is not a number.
    bool ReadNumber(const char16_t* name, DWORD* value);
    bool WriteNumber(const char16_t* name, DWORD value);
    // Reads a string value into `buffer` (capacity in characters), cut to capacity - 1; on
    // failure the buffer is emptied.
    bool ReadText(const char16_t* name, char16_t* buffer, int capacity);
    // An empty text is not written: the value keeps what it had.
    bool WriteText(const char16_t* name, const char16_t* text);

    // Creates `keyPath` under `root` and writes one string value (none: the key's default).
    static bool SetKeyText(HKEY root, const char16_t* keyPath, const char16_t* valueName, const char16_t* text);

    DWORD LastType() const { return lastType_; }
    const char16_t* Path() const { return path_; }

private:
    HKEY root_;
    char16_t path_[MAX_PATH] = {};
    HKEY key_ = nullptr;
    DWORD lastType_ = REG_NONE;
};

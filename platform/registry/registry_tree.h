// The registry's contents in memory, and their text form on disk.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct RegistryValue {
    std::u16string name;  // as first written; empty for the key's default value
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct RegistryKeyData {
    std::u16string path;  // full path as first created, "HKEY_LOCAL_MACHINE\Software\..."
    std::map<std::u16string, RegistryValue> values;  // by name folded to lower case

    // Adds the value, or replaces the type and data of the one of the same name.
    void SetValue(const RegistryValue& value);
};

// Every key by its full path folded to lower case; parents exist whenever a child does.
struct RegistryTree {
    std::map<std::u16string, RegistryKeyData> keys;

    RegistryKeyData* Find(const std::u16string& path);
    // Creates the key and its ancestors; true when the key itself was new.
    bool Create(const std::u16string& path);
    // The key, created with its ancestors when missing (`created` tells which); null for an
    // empty path. Keys stay where they are while others are added.
    RegistryKeyData* Open(const std::u16string& path, bool* created = nullptr);
    void SetValue(const std::u16string& keyPath, const RegistryValue& value);
};

std::u16string FoldPath(const std::u16string& path);

// The longest full path a key may have, root included, as on the handheld. The registry
// functions refuse to make a longer one, and a file holding one is damaged. The limit also
// bounds the work of a deep key: each of its ancestors keeps its own full path.
constexpr size_t kMaxRegistryPathLength = 255;

// The file's first line; a file without it is from another program or another version.
extern const char kRegistryFileSignature[];

std::string FormatRegistryFile(const RegistryTree& tree);
// False for a damaged file, with the line and what is wrong in `problem`.
bool ParseRegistryFile(const std::string& text, RegistryTree* tree, std::string* problem);

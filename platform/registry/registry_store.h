// The process's view of the registry file: the tree as last read, plus the changes this process
// made and has not written yet.
#pragma once

#include "platform/registry/registry_tree.h"

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

class RegistryStore {
public:
    static RegistryStore& Instance();

    std::mutex& Lock() { return mutex_; }
    // Everything below expects Lock() to be held.
    void Refresh();  // reads the file again when another process replaced it
    RegistryTree& Tree() { return tree_; }
    void CreateKey(const std::u16string& path);
    void SetValue(const std::u16string& keyPath, const RegistryValue& value);
    bool Flush();  // false when the file could not be written; the changes stay pending
    void UseFile(const std::string& path);
    const std::string& Path();

private:
    struct Change {
        std::u16string keyPath;
        bool setsValue = false;
        RegistryValue value;
    };
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        long long modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    void EnsurePath();
    void Reload(const FileStamp& stamp);
    void SetDamagedFileAside(const std::string& problem);
    void ApplyPending();
    bool WriteAtomically(const std::string& text);
    FileStamp Stamp() const;

    std::mutex mutex_;
    std::string path_;
    RegistryTree tree_;
    FileStamp loaded_;
    bool readOnly_ = false;  // the file exists but cannot be read: never overwrite it
    std::vector<Change> pending_;
};

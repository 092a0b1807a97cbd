// The recent-files list: the four paths opened last, newest first, kept in the registry under
// "<key>\RecentFiles" as `FCount` and "File0" … "File3", and shown in a pop-up menu.
#pragma once

#include "platform/registry/registry.h"
#include "platform/win_types.h"

#include <string>
#include <vector>

constexpr int kRecentFileCount = 4;
constexpr UINT kNoRecentFileId = 24;          // the greyed placeholder item
constexpr UINT kNoRecentFileStringId = 485;   // "No recent file"

struct RecentMenuItem {
    UINT id;
    std::u16string text;
    bool greyed;
};

class RecentFileList {
public:
    explicit RecentFileList(const char16_t* keyPath = u"Software\\Quorvane\\Nimbalo\\RecentPaths",
                            UINT firstCommandId = 17029);

    // The entries as stored, newest first; a registry failure reads as an empty list.
    std::vector<std::u16string> Load() const;
    // Puts `path` first, dropping an older entry equal to it ignoring case, keeps four, saves.
    void Add(const char16_t* path);
    // Copies the entry a command id names into `buffer` (260 characters); false if none.
    bool Get(UINT commandId, char16_t* buffer) const;

    // What the pop-up shows: one item per entry ("&1 ...\beach.jpg"), or the greyed
    // "No recent file" placeholder (its text from `noRecentText`).
    std::vector<RecentMenuItem> MenuItems(const std::u16string& noRecentText) const;
    // The menu text of entry `index`: "&<index + 1> " and the path shortened to its last part.
    static std::u16string MenuText(int index, const std::u16string& path);

    // Shows the list in `popup` from `position` on (none: the list is not shown); rebuilt after
    // every Add.
    void Attach(HMENU popup, int position);
    void RebuildMenu() const;

    UINT FirstCommandId() const { return firstId_; }
    const std::u16string& KeyPath() const { return keyPath_; }

private:
    void Save(const std::vector<std::u16string>& entries) const;

    std::u16string keyPath_;
    UINT firstId_;
    HMENU popup_ = nullptr;
    int position_ = 0;
};

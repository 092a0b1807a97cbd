#include "framework/recent_files.h"
#include "framework/registry_key.h"
#include "platform/shell/menu.h"
#include "platform/system/resources.h"
#include "platform/system/wide_format.h"
#include "platform/system/wide_text.h"

#include <algorithm>

namespace {

// Accented and other non-ASCII letters count as letters too.
bool IsLetterOrDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

}  // namespace

RecentFileList::RecentFileList(const char16_t* keyPath, UINT firstCommandId) : keyPath_(keyPath), firstId_(firstCommandId)
{
}

std::vector<std::u16string> RecentFileList::Load() const
{
    std::vector<std::u16string> entries;
    RegistryKey key(keyPath_.c_str(), HKEY_LOCAL_MACHINE);
    DWORD count = 0;
    if (!key.Open(u"RecentFiles", false) || !key.ReadNumber(u"FCount", &count))
        return entries;
    for (DWORD i = 0; i < std::min<DWORD>(count, kRecentFileCount); ++i) {
        char16_t name[16], path[MAX_PATH];
        FormatWideInto(name, 16, u"File%d", int(i));
        if (key.ReadText(name, path, MAX_PATH) && path[0])
            entries.emplace_back(path);
    }
    return entries;
}

void RecentFileList::Save(const std::vector<std::u16string>& entries) const
{
    RegistryKey key(keyPath_.c_str(), HKEY_LOCAL_MACHINE);
    if (!key.Open(u"RecentFiles", true))
        return;
    key.WriteNumber(u"FCount", DWORD(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        char16_t name[16];
        FormatWideInto(name, 16, u"File%d", int(i));
        key.WriteText(name, entries[i].c_str());
    }
}

void RecentFileList::Add(const char16_t* path)
{
    std::u16string added(path ? path : u"", std::min<size_t>(WideLength(path), MAX_PATH - 1));
    if (added.empty())
        return;
    std::vector<std::u16string> entries = Load();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::u16string& old) { return EqualNoCase(old, added); }),
                  entries.end());
    entries.insert(entries.begin(), added);
    if (entries.size() > kRecentFileCount)
        entries.resize(kRecentFileCount);
    Save(entries);
    RebuildMenu();
}

bool RecentFileList::Get(UINT commandId, char16_t* buffer) const
{
    std::vector<std::u16string> entries = Load();
    if (commandId < firstId_ || commandId - firstId_ >= entries.size())
        return false;
    const std::u16string& entry = entries[commandId - firstId_];
    std::copy(entry.begin(), entry.end(), buffer);
    buffer[entry.size()] = 0;
    return true;
}

std::u16string RecentFileList::MenuText(int index, const std::u16string& path)
{
    // From the end, step back over trailing characters that are not letters or digits, then
    // back to the "\" before the last name. Paths without one (or with it first) show whole.
    size_t end = path.size();
    while (end > 0 && !IsLetterOrDigit(path[end - 1]))
        --end;
    size_t slash = end == 0 ? std::u16string::npos : path.rfind(u'\\', end - 1);
    std::u16string shown = (slash == std::u16string::npos || slash == 0) ? path : u"..." + path.substr(slash);
    return u"&" + std::u16string(1, char16_t(u'1' + index)) + u" " + shown;
}

std::vector<RecentMenuItem> RecentFileList::MenuItems(const std::u16string& noRecentText) const
{
    std::vector<std::u16string> entries = Load();
    std::vector<RecentMenuItem> items;
    if (entries.empty()) {
        items.push_back({kNoRecentFileId, noRecentText, true});
        return items;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        items.push_back({firstId_ + UINT(i), MenuText(int(i), entries[i]), false});
    return items;
}

void RecentFileList::Attach(HMENU popup, int position)
{
    popup_ = popup;
    position_ = position;
    RebuildMenu();
}

void RecentFileList::RebuildMenu() const
{
    if (!popup_)
        return;
    for (int i = GetMenuItemCount(popup_) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(popup_, i);
        if ((id >= firstId_ && id <= firstId_ + kRecentFileCount) || id == kNoRecentFileId)
            RemoveMenu(popup_, UINT(i), MF_BYPOSITION);
    }
    char16_t placeholder[64];
    int length = LoadString(nullptr, kNoRecentFileStringId, placeholder, 64);
    std::u16string noRecent = length > 0 ? std::u16string(placeholder, size_t(length)) : u"No recent file";
    UINT position = UINT(position_);
    for (const RecentMenuItem& item : MenuItems(noRecent))
        InsertMenu(popup_, position++, MF_BYPOSITION | MF_STRING | (item.greyed ? MF_GRAYED : 0), item.id,
                   item.text.c_str());
}

// One entry the browser lists: what the folder's listing said of it and, once the list is about
// to show it, its system icon and type name. Kept small, because a folder may hold many
// thousands: a short name lives inside the item, a long one in an allocation of its own, and
// the type name is shared between all items of a type.
#pragma once

#include "platform/fs/file_api.h"

#include <optional>
#include <string_view>

class FileItem {
public:
    static constexpr uint16_t kUnresolvedIcon = 0xFFFF;
    static constexpr uint8_t kNoOverlay = 255;

    // None when the name cannot be stored: such an entry is left out rather than listed under a
    // shortened name that would name another file.
    static std::optional<FileItem> FromFindData(const WIN32_FIND_DATAW& data);

    FileItem(FileItem&& other) noexcept;
    FileItem& operator=(FileItem&& other) noexcept;
    FileItem(const FileItem&) = delete;
    FileItem& operator=(const FileItem&) = delete;
    ~FileItem();

    std::u16string_view Name() const;
    std::u16string_view Extension() const;  // after the last ".", empty without one
    bool IsFolder() const { return attributes_ & FILE_ATTRIBUTE_DIRECTORY; }
    DWORD Attributes() const { return attributes_; }
    DWORD Size() const { return size_; }
    const FILETIME& WriteTime() const { return writeTime_; }

    bool IconResolved() const { return icon_ != kUnresolvedIcon; }
    int Icon() const { return icon_; }
    uint8_t Overlay() const { return overlay_; }
    const char16_t* TypeText() const { return typeText_; }
    // Looks the icon and type name up (once) through the process-wide cache.
    void Resolve(std::u16string_view folder);

private:
    static constexpr size_t kInlineName = 24;  // characters, the terminator included

    FileItem() = default;
    bool IsInline() const { return length_ < kInlineName; }
    const char16_t* Chars() const { return IsInline() ? inline_ : heap_; }

    FILETIME writeTime_{};
    DWORD attributes_ = 0;
    DWORD size_ = 0;
    uint8_t overlay_ = kNoOverlay;
    uint16_t icon_ = kUnresolvedIcon;
    uint16_t length_ = 0;
    uint16_t extension_ = 0;  // where the extension starts; == length_ when there is none
    const char16_t* typeText_ = u"";
    union {
        char16_t inline_[kInlineName];
        char16_t* heap_;
    };
};

/*
 * Builds and owns one listed entry from a find-data record. The name is copied once: names shorter
 * than 24 characters go into the inline buffer, longer ones into a heap array the item frees
 * itself. The extension's start is found at that point, so Name and Extension are views with no
 * further work. Resolve later fills the icon, overlay and type name from the shared type cache.
 */
#include "utils/file_item.h"

#include "framework/join_path.h"
#include "platform/system/wide_text.h"
#include "utils/file_type_cache.h"

#include <algorithm>
#include <new>

std::optional<FileItem> FileItem::FromFindData(const WIN32_FIND_DATAW& data)
{
    const size_t length = std::min(WideLength(data.cFileName), size_t(MAX_PATH - 1));
    FileItem item;
    item.writeTime_ = data.ftLastWriteTime;
    item.attributes_ = data.dwFileAttributes;
    item.size_ = data.nFileSizeLow;
    item.length_ = uint16_t(length);
    char16_t* chars = item.inline_;
    if (!item.IsInline()) {
        chars = new (std::nothrow) char16_t[length + 1];
        if (!chars) return std::nullopt;
        item.heap_ = chars;
    }
    // Names longer than MAX_PATH - 1 characters are cut to that length here; the only failure is
    // the heap allocation.
    std::copy_n(data.cFileName, length, chars);
    chars[length] = 0;
    const std::u16string_view name(chars, length);
    const size_t dot = name.rfind(u'.');
    // Examples: "a.txt" gives 2 and extension "txt"; "readme" gives 6, equal to the length, so the
    // extension is empty; "a." gives 2, also empty.
    item.extension_ = uint16_t(dot == std::u16string_view::npos ? length : dot + 1);
    return item;
}

FileItem::FileItem(FileItem&& other) noexcept
    : writeTime_(other.writeTime_), attributes_(other.attributes_), size_(other.size_), overlay_(other.overlay_),
      icon_(other.icon_), length_(other.length_), extension_(other.extension_), typeText_(other.typeText_)
{
    if (IsInline()) std::copy_n(other.inline_, kInlineName, inline_);
    else heap_ = other.heap_;
    // A length of 0 makes the moved-from item inline, so its destructor will not free the array
    // that now belongs to this item.
    other.length_ = 0;  // the other item no longer owns a long name
}

FileItem& FileItem::operator=(FileItem&& other) noexcept
{
    if (this == &other) return *this;
    // Frees any long name of this item, then move-constructs in place.
    this->~FileItem();
    return *new (this) FileItem(std::move(other));
}

FileItem::~FileItem()
{
    if (!IsInline()) delete[] heap_;
}

std::u16string_view FileItem::Name() const { return {Chars(), length_}; }

std::u16string_view FileItem::Extension() const
{
    return extension_ >= length_ ? std::u16string_view() : Name().substr(extension_);
}

void FileItem::Resolve(std::u16string_view folder)
{
    if (IconResolved()) return;
    const FileTypeInfo info = LookUpFileType(JoinPath(folder, Name()), attributes_, Extension());
    typeText_ = info.type;
    // A failed lookup leaves the icon unresolved, so the next Resolve asks again. The type text is
    // still set.
    if (info.icon < 0) return;
    icon_ = uint16_t(info.icon);
    if (EqualNoCase(Extension(), u"lnk")) overlay_ = 1;
}

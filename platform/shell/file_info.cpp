#include "platform/shell/file_info.h"

#include "platform/controls/system_image_list.h"
#include "platform/fs/file_api.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

struct FileType {
    std::u16string_view extension;  // lower case
    SystemIcon icon;
    std::u16string_view name;
};

// Every kind of file the handheld's viewer reads or writes, and the few system files a user
// meets beside them.
constexpr FileType kFileTypes[] = {
    {u"bmp", kPictureIcon, u"Bitmap Image"},       {u"2bp", kPictureIcon, u"2-bit Bitmap Image"},
    {u"img", kPictureIcon, u"Bitmap Image"},       {u"dib", kPictureIcon, u"Bitmap Image"},
    {u"jpg", kPictureIcon, u"JPEG Image"},         {u"jpe", kPictureIcon, u"JPEG Image"},
    {u"jpeg", kPictureIcon, u"JPEG Image"},        {u"gif", kPictureIcon, u"GIF Image"},
    {u"tif", kPictureIcon, u"TIFF Image"},         {u"tiff", kPictureIcon, u"TIFF Image"},
    {u"cfx", kPictureIcon, u"Fax Image"},          {u"pcx", kPictureIcon, u"PCX Image"},
    {u"pcd", kPictureIcon, u"Photo CD Image"},     {u"pgm", kPictureIcon, u"Portable Graymap Image"},
    {u"ppm", kPictureIcon, u"Portable Pixmap Image"}, {u"pbm", kPictureIcon, u"Portable Bitmap Image"},
    {u"raw", kPictureIcon, u"Raw Image"},          {u"dcm", kPictureIcon, u"DICOM Image"},
    {u"png", kPictureIcon, u"PNG Image"},          {u"mab", kAlbumIcon, u"Picture Album"},
    {u"avi", kClipIcon, u"AVI Video"},             {u"mov", kClipIcon, u"QuickTime Movie"},
    {u"qt", kClipIcon, u"QuickTime Movie"},        {u"mpg", kClipIcon, u"MPEG Video"},
    {u"mpeg", kClipIcon, u"MPEG Video"},           {u"mpe", kClipIcon, u"MPEG Video"},
    {u"mp4", kClipIcon, u"MPEG-4 Video"},          {u"m4v", kClipIcon, u"MPEG-4 Video"},
    {u"asf", kClipIcon, u"Windows Media File"},    {u"wmv", kClipIcon, u"Windows Media Video"},
    {u"url", kClipIcon, u"Internet Shortcut"},     {u"wav", kSoundIcon, u"Wave Sound"},
    {u"mp3", kSoundIcon, u"MP3 Sound"},            {u"wma", kSoundIcon, u"Windows Media Audio"},
    {u"htm", kDocumentIcon, u"HTML Document"},     {u"html", kDocumentIcon, u"HTML Document"},
    {u"txt", kDocumentIcon, u"Text Document"},     {u"lnk", kDocumentIcon, u"Shortcut"},
    {u"exe", kDocumentIcon, u"Application"},       {u"dll", kDocumentIcon, u"Application Extension"},
    {u"cpl", kDocumentIcon, u"Control Panel Item"}, {u"drv", kDocumentIcon, u"Device Driver"},
    {u"psw", kDocumentIcon, u"Pocket Word Document"}, {u"pwi", kDocumentIcon, u"Pocket Word Ink"},
    {u"tmp", kDocumentIcon, u"Temporary File"},
};

std::u16string_view ExtensionOf(std::u16string_view path)
{
    const size_t name = path.find_last_of(u"\\/");
    const std::u16string_view file = name == std::u16string_view::npos ? path : path.substr(name + 1);
    const size_t dot = file.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : file.substr(dot + 1);
}

const FileType* KnownType(std::u16string_view extension)
{
    for (const FileType& type : kFileTypes)
        if (EqualNoCase(type.extension, extension)) return &type;
    return nullptr;
}

// "JPEG Image", "File Folder", or "XYZ File" for an extension nobody registered.
std::u16string TypeName(std::u16string_view extension, bool folder)
{
    if (folder) return u"File Folder";
    if (const FileType* type = KnownType(extension)) return std::u16string(type->name);
    if (extension.empty()) return u"File";
    std::u16string name(extension);
    for (char16_t& c : name)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return name + u" File";
}

SystemIcon IconOf(std::u16string_view extension, bool folder)
{
    if (folder) return kFolderIcon;
    const FileType* type = KnownType(extension);
    return type ? type->icon : kDocumentIcon;
}

void CopyInto(WCHAR* out, size_t capacity, std::u16string_view text)
{
    const size_t count = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), count, out);
    out[count] = 0;
}

}  // namespace

uintptr_t SHGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFO* info, UINT infoSize, UINT flags)
{
    if (!path || !info || infoSize < sizeof(SHFILEINFO)) return 0;
    if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
        attributes = GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    }
    const std::u16string_view whole(path, WideLength(path));
    const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    const std::u16string_view extension = folder ? std::u16string_view() : ExtensionOf(whole);
    info->hIcon = nullptr;
    info->dwAttributes = attributes;
    uintptr_t result = 0;
    if (flags & SHGFI_TYPENAME) {
        CopyInto(info->szTypeName, std::size(info->szTypeName), TypeName(extension, folder));
        result = 1;
    }
    if (flags & SHGFI_DISPLAYNAME) {
        const size_t slash = whole.find_last_of(u"\\/");
        CopyInto(info->szDisplayName, std::size(info->szDisplayName), slash == whole.npos ? whole : whole.substr(slash + 1));
        result = 1;
    }
    if (flags & SHGFI_SYSICONINDEX) {
        info->iIcon = IconOf(extension, folder);
        result = reinterpret_cast<uintptr_t>(SystemImageList(flags & SHGFI_SMALLICON));
    }
    return result;
}

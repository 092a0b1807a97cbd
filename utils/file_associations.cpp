#include "utils/file_associations.h"

#include "framework/registry_key.h"
#include "platform/fs/file_api.h"
#include "platform/system/wide_format.h"

#include <algorithm>
#include <cctype>

namespace {

std::u16string Lower(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return lower;
}

std::u16string Upper(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return upper;
}

bool SetText(const std::u16string& key, const char16_t* value, const std::u16string& text)
{
    return RegistryKey::SetKeyText(HKEY_CLASSES_ROOT, key.c_str(), value, text.c_str());
}

bool IsProgramFile(std::u16string_view path)
{
    const DWORD attributes = GetFileAttributesW(std::u16string(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (attributes == INVALID_FILE_ATTRIBUTES && !path.empty() && path[0] == u'\\') return false;
    const size_t slash = path.find_last_of(u'\\');
    const std::u16string_view name = path.substr(slash == std::u16string_view::npos ? 0 : slash + 1);
    const size_t dot = name.rfind(u'.');
    // The host's programs carry no extension: one there counts as a program.
    if (dot == std::u16string_view::npos) return attributes != INVALID_FILE_ATTRIBUTES;
    return Lower(name.substr(dot + 1)) == u"exe";
}

}  // namespace

const ViewerChoice kViewers[kViewerCount] = {
    {u"Nimbalo", 21207, 21224},
    {u"Internet Explorer", 21208, 21210},
    {u"iPAQ Picture Viewer", 21208, 21210},
};

bool RegisterOwnType(std::u16string_view extension, std::u16string_view programPath, int iconId)
{
    if (!IsProgramFile(programPath)) return false;
    const size_t dot = extension.rfind(u'.');
    const std::u16string key = Lower(extension.substr(dot == std::u16string_view::npos ? 0 : dot));
    const std::u16string bare = key.substr(key.find_first_not_of(u'.'));
    const std::u16string className = bare + u"file";
    const std::u16string description = Upper(bare) + u" File";
    const std::u16string program(programPath);
    if (!SetText(key, nullptr, className)) return false;
    SetText(key, u"Content Type", description);
    if (!SetText(className, nullptr, description)) return false;
    SetText(className + u"\\DefaultIcon", nullptr, FormatWide(u"%s,-%d", program.c_str(), iconId));
    const std::u16string command = program.find(u' ') == std::u16string::npos
                                       ? FormatWide(u"%s %s", program.c_str(), u"%1")
                                       : FormatWide(u"\"%s\" %s", program.c_str(), u"%1");
    return SetText(className + u"\\Shell\\Open\\Command", nullptr, command);
}

bool AssociateExtension(std::u16string_view extension, int viewer, std::u16string_view programPath)
{
    if (viewer == VIEWER_NIMBALO) return RegisterOwnType(extension, programPath, kProgramIconId);
    const std::u16string key = Lower(extension);
    if (viewer == 2) return SetText(key, nullptr, u"ImageFile");
    const std::u16string bare = key.substr(key.find_first_not_of(u'.'));
    const std::u16string type = bare == u"jpe" || bare == u"jpg" ? u"jpeg" : bare == u"2bp" ? u"bmp" : bare;
    const bool written = SetText(key, nullptr, type + u"image");
    if (type != u"bmp") SetText(key, u"Content Type", u"image/" + type);
    return written;
}

std::string HostMimeType(std::u16string_view extension)
{
    static const struct {
        const char16_t* extension;
        const char* type;
    } kTypes[] = {
        {u"bmp", "image/bmp"}, {u"jpg", "image/jpeg"}, {u"jpe", "image/jpeg"}, {u"jpeg", "image/jpeg"},
        {u"gif", "image/gif"}, {u"tif", "image/tiff"}, {u"tiff", "image/tiff"}, {u"pcx", "image/vnd.zbrush.pcx"},
        {u"pcd", "image/x-photo-cd"}, {u"pgm", "image/x-portable-graymap"}, {u"ppm", "image/x-portable-pixmap"},
        {u"png", "image/png"}, {u"webp", "image/webp"}, {u"dcm", "application/dicom"}, {u"mpg", "video/mpeg"},
        {u"mpeg", "video/mpeg"}, {u"avi", "video/x-msvideo"}, {u"mov", "video/quicktime"}, {u"qt", "video/quicktime"},
        {u"mp4", "video/mp4"}, {u"asf", "video/x-ms-asf"}, {u"wmv", "video/x-ms-wmv"}, {u"mp3", "audio/mpeg"},
    };
    const std::u16string lower = Lower(extension);
    for (const auto& known : kTypes)
        if (lower == known.extension) return known.type;
    return {};
}

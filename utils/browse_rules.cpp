#include "utils/browse_rules.h"

#include "framework/join_path.h"
#include "platform/system/wide_format.h"
#include "platform/system/wide_text.h"
#include "utils/browse_file.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kMyDocuments = u"\\My Documents";
constexpr std::u16string_view kRoot = u"\\";

// A path with a zero inside would be looked up as the shorter path before it: it names nothing.
DWORD Attributes(std::u16string_view path)
{
    if (path.size() >= size_t(MAX_PATH) || path.find(u'\0') != std::u16string_view::npos) return INVALID_FILE_ATTRIBUTES;
    const std::u16string terminated(path);
    return GetFileAttributesW(terminated.c_str());
}

bool Exists(std::u16string_view path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }
bool IsFolder(std::u16string_view path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string WithoutTrailingBackslash(std::u16string folder)
{
    if (folder.size() > 1 && folder.back() == u'\\') folder.pop_back();
    return folder;
}

std::u16string_view AfterLastBackslash(std::u16string_view path)
{
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool IsSystemLibrary(std::u16string_view name)
{
    if (name.size() <= 3 || name[name.size() - 4] != u'.') return false;
    const std::u16string_view tail = name.substr(name.size() - 3);
    return EqualNoCase(tail, u"dll") || EqualNoCase(tail, u"cpl") || EqualNoCase(tail, u"drv");
}

bool HasListedExtension(std::u16string_view name, const std::vector<std::u16string>& extensions)
{
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    const std::u16string_view extension = name.substr(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::u16string& wanted) { return EqualNoCase(wanted, extension); });
}

// Save mode: the name takes the default extension, replacing another one.
std::u16string WithDefaultExtension(std::u16string path, const std::u16string& extension)
{
    const size_t nameStart = path.rfind(u'\\') + 1;
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || dot < nameStart) return path + u"." + extension;
    if (EqualNoCase(std::u16string_view(path).substr(dot + 1), extension)) return path;
    return path.substr(0, dot + 1) + extension;
}

}  // namespace

std::vector<std::u16string> ParseExtensionList(const WCHAR* list)
{
    std::vector<std::u16string> extensions;
    for (const WCHAR* p = list; p && *p; p += WideLength(p) + 1) extensions.emplace_back(p);
    return extensions;
}

StartPlace FindStartPlace(std::u16string_view callerPath)
{
    StartPlace place{IsFolder(kMyDocuments) ? std::u16string(kMyDocuments) : std::u16string(kRoot), {}};
    // Only a path from the root says where to start.
    if (callerPath.empty() || callerPath.front() != u'\\') return place;
    const size_t slash = callerPath.rfind(u'\\');
    if (!Exists(callerPath)) {
        if (slash == std::u16string_view::npos) return place;
        const std::u16string_view before = callerPath.substr(0, slash);
        if (!before.empty() && IsFolder(before)) {
            place.folder = WithoutTrailingBackslash(std::u16string(before));
            place.name = callerPath.substr(slash + 1);
        }
        return place;
    }
    if (IsFolder(callerPath)) {
        place.folder = WithoutTrailingBackslash(std::u16string(callerPath));
        return place;
    }
    if (slash == std::u16string_view::npos) return place;
    place.folder = slash == 0 ? std::u16string(kRoot) : std::u16string(callerPath.substr(0, slash));
    place.name = callerPath.substr(slash + 1);
    return place;
}

void ReplaceFileNameWithPattern(WCHAR* path)
{
    if (!path) return;
    const std::u16string_view whole(path, WideLength(path));
    const size_t slash = whole.rfind(u'\\');
    if (slash == std::u16string_view::npos || !Exists(whole) || IsFolder(whole)) return;
    const std::u16string pattern = std::u16string(whole.substr(0, slash + 1)) + u"*.*";
    if (pattern.size() >= size_t(MAX_PATH)) return;
    std::copy(pattern.begin(), pattern.end(), path);
    path[pattern.size()] = 0;
}

bool IsListed(const WIN32_FIND_DATAW& entry, const std::vector<std::u16string>& extensions, DWORD flags)
{
    const std::u16string_view name(entry.cFileName, WideLength(entry.cFileName));
    if (name == u"." || name == u"..") return false;
    if (!(flags & BROWSE_SHOW_ALL) && ((entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) || IsSystemLibrary(name)))
        return false;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    if (flags & BROWSE_FOLDER) return false;
    return extensions.empty() || HasListedExtension(name, extensions);
}

std::u16string ParentFolder(std::u16string_view folder)
{
    const size_t slash = folder.rfind(u'\\');
    if (slash == std::u16string_view::npos || slash == 0) return std::u16string(kRoot);
    return std::u16string(folder.substr(0, slash));
}

Candidate CheckCandidate(std::u16string_view folder, std::u16string_view name,
                         const std::vector<std::u16string>& extensions, DWORD flags)
{
    Candidate c;
    c.path = (flags & BROWSE_FOLDER) ? std::u16string(folder) : JoinPath(folder, name);
    if (c.path.empty()) c.path = kRoot;
    // A path that does not fit is refused rather than cut, which would name another file.
    if (c.path.size() >= size_t(MAX_PATH)) {
        c.refusal = 416;
        return c;
    }
    if (!(flags & BROWSE_WILDCARDS) && AfterLastBackslash(c.path).find_first_of(u"*?") != std::u16string_view::npos) {
        c.refusal = 472;
        return c;
    }
    if ((flags & BROWSE_MUST_EXIST) && !Exists(c.path)) {
        c.refusal = 416;
        return c;
    }
    if ((flags & BROWSE_FILE_ONLY) && (!Exists(c.path) || IsFolder(c.path))) {
        c.refusal = 415;
        return c;
    }
    if ((flags & BROWSE_SAVE) && !extensions.empty() && !extensions.front().empty()) {
        c.path = WithDefaultExtension(std::move(c.path), extensions.front());
        if (c.path.size() >= size_t(MAX_PATH)) {
            c.refusal = 416;
            return c;
        }
        c.confirmOverwrite = Exists(c.path);
    }
    return c;
}

std::u16string SizeText(DWORD size, bool folder)
{
    if (folder) return {};
    return FormatWide(u"%dK", int(std::max<DWORD>(size / 1024, 1)));
}

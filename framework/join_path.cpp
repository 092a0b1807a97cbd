#include "framework/join_path.h"

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name)
{
    if (!name.empty() && name.front() == u'\\') return std::u16string(name);
    std::u16string path(folder);
    if (!path.empty() && path.back() != u'\\') path += u'\\';
    return path.append(name);
}

std::u16string FolderOfPath(std::u16string_view path)
{
    const size_t slash = path.rfind(u'\\');
    if (slash == std::u16string_view::npos) return {};
    return std::u16string(path.substr(0, slash == 0 ? 1 : slash));
}

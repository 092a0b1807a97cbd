#include "utils/unique_file_name.h"

#include "platform/fs/file_api.h"
#include "platform/system/kernel_object.h"
#include "platform/system/wide_format.h"

std::u16string UniqueFileName(std::u16string_view pattern)
{
    const std::u16string format(pattern);
    for (unsigned number = 1; number <= kUniqueFileNameLimit; ++number) {
        const std::u16string name = FormatWide(format.c_str(), number);
        // Created only when nothing has the name, so an unreadable file counts as taken.
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return name;
        }
        // Taken (by a file or a folder): the next number. Anything else stops the search.
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
    }
    return {};
}

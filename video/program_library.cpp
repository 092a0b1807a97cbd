#include "video/program_library.h"

#include "platform/fs/mount_table.h"

std::u16string ProgramLibraryPath(const char16_t* name) { return ProgramFolderDevicePath() + u"\\" + name; }

#include "utils/browse_file.h"

#include "platform/controls/dialog_manager.h"
#include "utils/browse_rules.h"
#include "utils/file_browser.h"

BOOL BrowseFile(HINSTANCE instance, HWND owner, WCHAR* path, const WCHAR* extensions, const WCHAR* title,
                const WCHAR* confirmText, DWORD flags)
{
    if (!path) return FALSE;
    ReplaceFileNameWithPattern(path);
    BrowseRequest request;
    request.instance = instance;
    request.owner = owner;
    request.path = path;
    request.extensions = ParseExtensionList(extensions);
    request.title = title;
    request.confirmText = confirmText;
    request.flags = flags;
    FileBrowser browser(request);
    return browser.DoModal() == IDOK;
}

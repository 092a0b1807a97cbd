#include "adjust/dicom_extension.h"

#include "platform/fs/file_api.h"
#include "platform/controls/dialog_manager.h"
#include "platform/shell/message_box.h"

namespace {

constexpr const char16_t* kQuestion = u"Do you want to apply .DCM extension to the file?";
constexpr const char16_t* kQuestionCaption = u"Warning";
constexpr const char16_t* kRenameFailed = u"Failed to add .DCM extension";
constexpr const char16_t* kErrorCaption = u"ERROR";

// No "." after the last backslash, or one at the very end.
bool HasNoExtension(const std::u16string& path)
{
    const size_t slash = path.rfind(u'\\');
    const size_t dot = path.rfind(u'.');
    return dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash) || dot + 1 == path.size();
}

}  // namespace

bool OfferDicomExtension(HWND owner, std::u16string& path)
{
    if (!HasNoExtension(path)) return true;
    if (MessageBox(owner, kQuestion, kQuestionCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    const std::u16string renamed = path + (path.back() == u'.' ? u"dcm" : u".dcm");
    if (!MoveFileW(path.c_str(), renamed.c_str())) {
        MessageBox(owner, kRenameFailed, kErrorCaption, MB_OK | MB_ICONHAND);
        return false;
    }
    path = renamed;
    return true;
}

// The cleaner from the frame: the Image menu's command, after a confirmation that names every
// folder it will empty, and the silent run at exit.
#include "app/main_frame.h"
#include "platform/controls/dialog_manager.h"
#include "platform/shell/message_box.h"
#include "platform/system/wide_format.h"
#include "utils/cleaner.h"

#include <vector>

namespace {

constexpr const char16_t* kConfirmation = u"Are you sure you want to delete ALL files and ALL subfolders in\r";
constexpr const char16_t* kNothingChecked =
    u"No folders selected to CLEAN. Please tap on File, then Options and select Cleaner. Check the folders you want CLEANED.";

// The checked folders in their order, as the cleaner will take them; those it refuses (empty,
// the root, outside the device's own data) are left out, as if they were not checked.
std::vector<std::u16string> FoldersToClean(const SettingsBlock& settings)
{
    std::vector<std::u16string> folders;
    for (int i = 0; i < 3; ++i) {
        if (!settings.cleanerCheck[i]) continue;
        std::u16string folder = CleanableFolder(settings.cleanerFolder[i]);
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    return folders;
}

}  // namespace

void MainFrame::CommandCleaner(UINT)
{
    const std::vector<std::u16string> folders = FoldersToClean(settings_);
    if (folders.empty()) {
        MessageBox(window_, kNothingChecked, u"Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::u16string question = kConfirmation;
    for (size_t i = 0; i < folders.size(); ++i) question += FormatWide(u"%d. \"%s\"\r", int(i + 1), folders[i].c_str());
    if (MessageBox(window_, question.c_str(), u"Warning", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    for (const std::u16string& folder : folders) CleanFolder(folder);
    MessageBox(window_, u"Clean complete", u"Finished", MB_OK | MB_ICONINFORMATION);
}

void MainFrame::CleanAtExit()
{
    if (!settings_.cleanerAutoOnExit) return;
    for (const std::u16string& folder : FoldersToClean(settings_)) CleanFolder(folder);
}

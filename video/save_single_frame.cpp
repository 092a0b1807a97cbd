#include "video/save_single_frame.h"

#include "framework/error_box.h"
#include "imaging/bmp_writer.h"
#include "platform/fs/file_api.h"
#include "platform/fs/mount_table.h"
#include "platform/shell/message_box.h"
#include "platform/system/resources.h"
#include "platform/system/wide_text.h"
#include "resources/resource_ids.h"
#include "notes/burn_notes.h"
#include "utils/browse_file.h"
#include "utils/current_view_saver.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kMaxNumber = 999;
constexpr UINT IDS_SAVE = 21332;
constexpr int kTextChars = 64;

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::u16string Text(HINSTANCE instance, UINT id)
{
    WCHAR text[kTextChars] = {};
    LoadString(instance, id, text, kTextChars);
    return text;
}

}  // namespace

std::u16string ProposedFrameName(const std::u16string& path)
{
    const std::u16string first = path + u".frame.bmp";
    if (!Exists(first)) return first;
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::string number = std::to_string(n);
        const std::u16string candidate = path + u".frame-" + std::u16string(number.begin(), number.end()) + u".bmp";
        if (!Exists(candidate)) return candidate;
    }
    return first;
}

void SaveSingleFrame(HINSTANCE instance, HWND owner, const DibImage* image, const std::u16string& path, DrawNotes& notes)
{
    if (!image || !image->bits) {
        ErrorBox(owner, instance, MB_ICONHAND, 0, IDS_SAVE_FRAME_FAILED);
        return;
    }
    WCHAR chosen[MAX_PATH] = {};
    // Images are loaded by their host path; the browser speaks the device's paths.
    const std::u16string devicePath = path.empty() || path.front() == u'\\' ? path : HostPathToDevicePath(WideToUtf8(path));
    const std::u16string proposal = ProposedFrameName(devicePath);
    std::copy_n(proposal.begin(), std::min<size_t>(proposal.size(), MAX_PATH - 1), chosen);
    const std::u16string title = Text(instance, IDS_SAVE_FRAME_TITLE), button = Text(instance, IDS_SAVE);
    if (!BrowseFile(instance, owner, chosen, u"bmp\0", title.c_str(), button.c_str(), BROWSE_SAVE)) return;
    // The notes are drawn on a copy: the picture shown stays as it is.
    DibImage noted;
    const bool burned = !notes.Objects().empty() &&
                        CopyImagePart(*image, RECT{0, 0, ImageWidth(*image), ImageHeight(*image)}, noted) &&
                        BurnNotes(notes, noted, POINT{0, 0}, SIZE{ImageWidth(*image), ImageHeight(*image)});
    const BmpWriteResult result = WriteBmpFile(burned ? noted : *image, chosen);
    ReleaseImage(noted);
    switch (result) {
    case BmpWriteResult::Ok: break;
    case BmpWriteResult::UnsupportedDepth: ErrorBox(owner, instance, MB_ICONHAND, 0, IDS_SAVE_FRAME_DEPTH); break;
    case BmpWriteResult::WriteFailed: ErrorBox(owner, instance, MB_ICONHAND, 0, IDS_SAVE_FRAME_FAILED); break;
    }
}

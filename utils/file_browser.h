// The browser dialog (template 600): the folder shown, the name typed or tapped, and the checks
// of the confirm command. BrowseFile runs it modally.
#pragma once

#include "framework/dialog.h"
#include "platform/controls/controls.h"
#include "utils/file_list_view.h"
#include "utils/folder_button.h"

#include <string>
#include <vector>

struct BrowseRequest {
    HINSTANCE instance = nullptr;
    HWND owner = nullptr;
    WCHAR* path = nullptr;  // MAX_PATH characters, in and out
    std::vector<std::u16string> extensions;
    const WCHAR* title = nullptr;
    const WCHAR* confirmText = nullptr;
    DWORD flags = 0;
};

class FileBrowser : public Dialog {
public:
    explicit FileBrowser(const BrowseRequest& request);
    ~FileBrowser() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(int id, NMHDR* header, LRESULT* result) override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    // For tests and the screenshots of the documentation.
    const std::u16string& Folder() const { return folder_; }

private:
    void InsertColumns();
    void MakeListFont();
    void ApplyViewMode();
    void Refresh();
    void OnListEvent(int code, int index);
    void GoUp();
    void SetFolder(const std::u16string& folder);
    void Confirm();
    void OnNameChanged();
    void DrawButtonFace(const DRAWITEMSTRUCT* item);
    void OnDestroy();
    std::u16string NameBoxText() const;
    void SetNameBox(const std::u16string& text);

    BrowseRequest request_;
    std::u16string folder_;
    std::u16string initialName_;
    bool namePending_ = true;
    DWORD listViewMode_ = 1;  // 1 list, 0 details
    int columnWidths_[4] = {90, 40, 50, 60};
    bool folderMode_ = false;
    HFONT listFont_ = nullptr;
    HIMAGELIST upFace_ = nullptr;
    HIMAGELIST modeFaces_ = nullptr;  // details, list
    HBITMAP separator_ = nullptr;
    FileListView list_;
    FolderButton folderButton_;
};

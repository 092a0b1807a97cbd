// The browser's list of one folder (control 701): it owns the listed entries and answers the
// list control's owner-data questions, and it takes the pen itself: a tap activates the entry
// under it, a tap held for 400 ms reports a hold, and the dialog hears of both as
// notifications that carry the entry (or -1) and the screen point.
#pragma once

#include "framework/window.h"
#include "platform/controls/list_view.h"
#include "utils/file_item.h"

#include <string>
#include <vector>

constexpr int LIST_ACTIVATE = -190;
constexpr int LIST_HOLD = -191;
constexpr int LIST_SELECT = -192;

struct NMFILELIST {
    NMHDR hdr;
    int item;     // -1: none
    POINT point;  // screen coordinates
};

class FileListView : public Window {
public:
    // Lists the folder's entries that `listed` accepts, folders first. False when the folder
    // could not be read (the list is then empty); an empty folder reads fine.
    template <typename Filter>
    bool Fill(std::u16string_view folder, Filter listed);
    void Clear();

    int Count() const { return int(items_.size()); }
    const FileItem* Item(int index) const;

    // The list control's questions, passed on by the dialog.
    void OnGetDispInfo(NMLVDISPINFO* info);
    void OnCacheHint(const NMLVCACHEHINT* hint);
    int OnFindItem(const NMLVFINDITEM* find) const;

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // False when there is nothing to list; `readable` then says whether the folder was read.
    bool BeginFill(std::u16string_view folder, WIN32_FIND_DATAW* first, HANDLE* search, bool* readable);
    void EndFill(HANDLE search);
    void PenDown(LPARAM lParam);
    void PenMove(LPARAM lParam);
    void PenUp();
    void HoldTimer();
    void StopTap();
    void Report(int code, int item, POINT screenPoint);
    void SelectOnly(int index);

    std::u16string folder_;
    std::vector<FileItem> items_;
    int tapItem_ = -1;
    POINT tapPoint_{};  // client coordinates of the pen-down
    bool tapping_ = false;
};

template <typename Filter>
bool FileListView::Fill(std::u16string_view folder, Filter listed)
{
    Clear();
    WIN32_FIND_DATAW data{};
    HANDLE search = INVALID_HANDLE_VALUE;
    bool readable = false;
    if (!BeginFill(folder, &data, &search, &readable)) return readable;
    do {
        if (!listed(data)) continue;
        if (std::optional<FileItem> item = FileItem::FromFindData(data)) items_.push_back(std::move(*item));
    } while (FindNextFileW(search, &data));
    EndFill(search);
    return true;
}

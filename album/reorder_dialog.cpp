#include "album/reorder_dialog.h"

#include "album/image_list.h"
#include "album/thumbnail_loader.h"
#include "framework/dialog.h"
#include "framework/full_screen_dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_box.h"
#include "platform/shell/shell.h"
#include "resources/resource_ids.h"

#include <string>

namespace {

constexpr int kNames = 1000;
constexpr int kUp = 1001;
constexpr int kDown = 1002;
constexpr int kSortByName = 1003;
constexpr int kSortBySize = 1004;
constexpr int kSortByDate = 1005;

class ReorderDialog final : public Dialog {
public:
    ReorderDialog(HWND parent, ThumbnailLoader& loader) : Dialog(IDD_REORDER, parent), loader_(loader), order_(true) {}

    BOOL OnInitDialog() override
    {
        Dialog::OnInitDialog();
        InitFullScreenDialog(window_, 0);
        {
            WorkerThread::Lock lock(loader_.Thread());
            const ImageList& list = loader_.List();
            for (int i = 0; i < list.Count(); ++i) order_.Borrow(list.At(i));
            order_.currentIndex = list.currentIndex;
        }
        Fill();
        EnableMoves(false);
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        switch (id) {
        case kNames:
            if (HIWORD(wParam) == LBN_SELCHANGE) EnableMoves(Selection() >= 0);
            return TRUE;
        case kUp: Move(-1); return TRUE;
        case kDown: Move(+1); return TRUE;
        case kSortByName: Sort(SORT_BY_NAME); return TRUE;
        case kSortBySize: Sort(SORT_BY_SIZE); return TRUE;
        case kSortByDate: Sort(SORT_BY_TIME); return TRUE;
        case IDOK: {
            WorkerThread::Lock lock(loader_.Thread());
            loader_.List().Reorder(order_);
            break;
        }
        default: break;
        }
        return Dialog::OnCommand(wParam, lParam);
    }

private:
    HWND Names() const { return GetDlgItem(window_, kNames); }
    int Selection() const { return int(SendMessage(Names(), LB_GETCURSEL, 0, 0)); }

    void EnableMoves(bool enable)
    {
        EnableWindow(GetDlgItem(window_, kUp), enable);
        EnableWindow(GetDlgItem(window_, kDown), enable);
    }

    void SetLine(int index, bool insert)
    {
        const std::u16string name(order_.At(index)->Name());
        if (!insert) SendMessage(Names(), LB_DELETESTRING, WPARAM(index), 0);
        SendMessage(Names(), LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(name.c_str()));
        SendMessage(Names(), LB_SETITEMDATA, WPARAM(index), index);
    }

    void Fill()
    {
        SendMessage(Names(), LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < order_.Count(); ++i) SetLine(i, true);
    }

    void Move(int step)
    {
        const int from = Selection(), to = from + step;
        if (from < 0 || to < 0 || to >= order_.Count()) {
            MessageBeep(MB_ICONASTERISK_SOUND);
            return;
        }
        order_.Sort(step < 0 ? SORT_MOVE_LEFT : SORT_MOVE_RIGHT, from);
        SetLine(from, false);
        SetLine(to, false);
        SendMessage(Names(), LB_SETCURSEL, WPARAM(to), 0);
    }

    void Sort(int kind)
    {
        order_.Sort(kind);
        Fill();
        EnableMoves(false);
    }

    ThumbnailLoader& loader_;
    ImageList order_;  // borrows the list's entries
};

}  // namespace

bool RunReorderDialog(HWND parent, ThumbnailLoader& loader)
{
    ReorderDialog dialog(parent, loader);
    return dialog.DoModal() == IDOK;
}

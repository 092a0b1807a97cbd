/*
 * Runs the Reorder Thumbnails dialog on order_, a borrowing ImageList holding the same entry
 * pointers as the loader's list. Moves and sorts change only order_ and the list box, which
 * mirrors it line for line. The loader's list is untouched until OK, when Reorder copies the order
 * in under the loader's lock. On Cancel, order_ is simply dropped, and since it borrows, no entry
 * is destroyed.
 */
#include "album/reorder_dialog.h"

#include "album/thumbnail_loader.h"
#include "framework/dialog.h"
#include "framework/full_screen_dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_box.h"
#include "platform/shell/shell.h"
#include "resources/resource_ids.h"

#include <string>

ReorderDialog::ReorderDialog(HWND parent, ThumbnailLoader& loader)
    : Dialog(IDD_REORDER, parent), loader_(loader), order_(true)
{
}

BOOL ReorderDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    InitFullScreenDialog(window_, 0);
    {
        // The pointers are copied under the lock, so the loader cannot change the array while it
        // is read.
        WorkerThread::Lock lock(loader_.Thread());
        const ImageList& list = loader_.List();
        for (int i = 0; i < list.Count(); ++i) order_.Borrow(list.At(i));
        // Copying the current index lets Sort keep the current entry current in the copy too.
        order_.currentIndex = list.currentIndex;
    }
    Fill();
    EnableMoves(false);
    // The keys move through the names at once.
    SetFocus(GetDlgItem(window_, IDC_REORDER_NAMES));
    // Returns FALSE because focus was set by hand above.
    return FALSE;
}

BOOL ReorderDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_REORDER_NAMES:
        // Up and Down are enabled only while a line is selected.
        if (HIWORD(wParam) == LBN_SELCHANGE) EnableMoves(Selection() >= 0);
        return TRUE;
    case IDC_REORDER_UP: Move(-1); return TRUE;
    case IDC_REORDER_DOWN: Move(+1); return TRUE;
    case IDC_REORDER_BY_NAME: Sort(SORT_BY_NAME); return TRUE;
    case IDC_REORDER_BY_SIZE: Sort(SORT_BY_SIZE); return TRUE;
    case IDC_REORDER_BY_DATE: Sort(SORT_BY_TIME); return TRUE;
    case IDOK: {
        WorkerThread::Lock lock(loader_.Thread());
        loader_.List().Reorder(order_);
        break;
    }
    default: break;
    }
    return Dialog::OnCommand(wParam, lParam);
}

HWND ReorderDialog::Names() const { return GetDlgItem(window_, IDC_REORDER_NAMES); }

int ReorderDialog::Selection() const { return int(SendMessage(Names(), LB_GETCURSEL, 0, 0)); }

void ReorderDialog::EnableMoves(bool enable)
{
    EnableWindow(GetDlgItem(window_, IDC_REORDER_UP), enable);
    EnableWindow(GetDlgItem(window_, IDC_REORDER_DOWN), enable);
}

// Line `index` shows the name of entry `index` of the copy and carries that index.
void ReorderDialog::SetLine(int index, bool insert)
{
    const std::u16string name(order_.At(index)->Name());
    // Replacing a line deletes it and then inserts at the same index; the line's item data is its
    // index.
    if (!insert) SendMessage(Names(), LB_DELETESTRING, WPARAM(index), 0);
    SendMessage(Names(), LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(Names(), LB_SETITEMDATA, WPARAM(index), index);
}

void ReorderDialog::Fill()
{
    SendMessage(Names(), LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < order_.Count(); ++i) SetLine(i, true);
}

void ReorderDialog::Move(int step)
{
    const int from = Selection(), to = from + step;
    // At either end a move only beeps; for example, Up on the first line gives a target of -1.
    if (from < 0 || to < 0 || to >= order_.Count()) {
        MessageBeep(MB_ICONASTERISK_SOUND);
        return;
    }
    order_.Sort(step < 0 ? SORT_MOVE_LEFT : SORT_MOVE_RIGHT, from);
    // Only the two swapped lines are rewritten, and the selection follows the moved entry.
    SetLine(from, false);
    SetLine(to, false);
    SendMessage(Names(), LB_SETCURSEL, WPARAM(to), 0);
}

void ReorderDialog::Sort(int kind)
{
    order_.Sort(kind);
    Fill();
    // The refill leaves no line selected, so the moves are disabled.
    EnableMoves(false);
}

bool RunReorderDialog(HWND parent, ThumbnailLoader& loader)
{
    ReorderDialog dialog(parent, loader);
    return dialog.DoModal() == IDOK;
}

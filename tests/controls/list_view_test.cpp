/*
 * Tests the owner-data list view. MakeList installs answer_ so the parent answers the list's
 * notifications: LVN_GETDISPINFO gets "item N" or "cell N" text and the picture icon, and the
 * asked index is recorded. Each cache hint's range is recorded. A find request is answered with 7
 * for "item 7" and -1 otherwise. MakeList then makes the list with two 100-pixel columns, sets the
 * item count and forgets the setup reports. The tests read asked_, hints_ and lastFindStart_ to
 * see what the control asked of its owner.
 */
#include "control_fixture.h"

#include "platform/controls/list_view.h"
#include "platform/controls/system_image_list.h"

#include <set>
#include <string>

namespace {

constexpr int kListId = 701;

// An owner-data list of `count` items named "item N" that records what it was asked for.
class ListViewTest : public ControlTest {
protected:
    HWND MakeList(DWORD mode, int count)
    {
        // answer_ is set before the list exists, so every notification from creation on gets an
        // answer.
        answer_ = [this](NMHDR* header) -> LRESULT {
            if (header->code == LVN_GETDISPINFO) {
                auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
                asked_.insert(info->item.iItem);
                const std::string digits = std::to_string(info->item.iItem);
                // Column 0 gets "item N"; any other column gets "cell N".
                const std::u16string text = (info->item.iSubItem == 0 ? u"item " : u"cell ") +
                                            std::u16string(digits.begin(), digits.end());
                std::copy(text.begin(), text.end(), info->item.pszText);
                info->item.pszText[text.size()] = 0;
                info->item.iImage = kPictureIcon;
            } else if (header->code == LVN_ODCACHEHINT) {
                const auto* hint = reinterpret_cast<NMLVCACHEHINT*>(header);
                hints_.push_back({hint->iFrom, hint->iTo});
            } else if (header->code == LVN_ODFINDITEM) {
                const auto* find = reinterpret_cast<NMLVFINDITEM*>(header);
                lastFindStart_ = find->iStart;
                // Only the exact text "item 7" is found. The start index is recorded so tests can
                // see where the search began.
                return std::u16string(find->lvfi.psz) == u"item 7" ? 7 : -1;
            }
            return 0;
        };
        HWND list = Make(WC_LISTVIEW, mode | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHAREIMAGELISTS, 0, 40, 200, 120, kListId);
        SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(SystemImageList(true)));
        for (int i = 0; i < 2; ++i) {
            // Column 0 is left-aligned and column 1 right-aligned, each 100 px wide, together the
            // list's 200-pixel width.
            LVCOLUMN column{LVCF_WIDTH | LVCF_FMT, i ? LVCFMT_RIGHT : LVCFMT_LEFT, 100, nullptr, 0, i};
            SendMessage(list, LVM_INSERTCOLUMN, WPARAM(i), reinterpret_cast<LPARAM>(&column));
        }
        SendMessage(list, LVM_SETITEMCOUNT, WPARAM(count), 0);
        Pump();
        Forget();
        return list;
    }
    std::set<int> asked_;
    std::vector<std::pair<int, int>> hints_;
    // Starts at -2, a value no test expects, so an unrecorded find shows up.
    int lastFindStart_ = -2;
};

TEST_F(ListViewTest, OnlyTheItemsOnShowAreAskedForAfterAHint)
{
    for (DWORD mode : {LVS_REPORT, LVS_LIST}) {
        asked_.clear();
        hints_.clear();
        HWND list = MakeList(mode, 10000);
        const int perPage = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
        ASSERT_FALSE(hints_.empty()) << mode;
        EXPECT_EQ(hints_.front().first, 0);
        // The first hint starts at 0 and covers at least one page but at most two.
        EXPECT_GE(hints_.front().second, perPage - 1);
        EXPECT_LE(hints_.front().second, 2 * perPage);
        ASSERT_FALSE(asked_.empty());
        // No item beyond the first hint's range was asked for, out of the 10000.
        EXPECT_LE(*asked_.rbegin(), hints_.front().second) << mode;
        DestroyWindow(list);
    }
}

TEST_F(ListViewTest, DetailsScrollDownAndListsScrollSideways)
{
    HWND list = MakeList(LVS_REPORT, 100);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL);
    // Bringing item 60 into view moves the top index past 0 but not past 60.
    SendMessage(list, LVM_ENSUREVISIBLE, 60, FALSE);
    const int top = int(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 60);
    // Switches to list mode by replacing only the LVS_TYPEMASK bits.
    SetWindowLong(list, GWL_STYLE, (GetWindowLong(list, GWL_STYLE) & ~LONG(LVS_TYPEMASK)) | LONG(LVS_LIST));
    Pump();
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL);
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    // The bar's page request moves by the columns on show.
    const int before = int(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    SendMessage(list, WM_HSCROLL, SB_PAGERIGHT, reinterpret_cast<LPARAM>(GetDlgItem(list, 0xFFF1)));
    // One page-right request moves the top index by exactly the count per page.
    EXPECT_EQ(int(SendMessage(list, LVM_GETTOPINDEX, 0, 0)) - before, int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)));
}

TEST_F(ListViewTest, OneTapSelectsAndActivatesAndTheStateCanBeCleared)
{
    HWND list = MakeList(LVS_REPORT, 20);
    // Full-row selection and one-tap activation, so a single tap both selects and activates.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
    // 5 px inside the right edge of item 3's bounds, which with full-row selection counts as its
    // label.
    LVHITTESTINFO hit{{item.right - 5, (item.top + item.bottom) / 2}, 0, -1, 0};
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 3);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
    const POINT at = OnScreen(list, hit.pt.x, hit.pt.y);
    Tap(at.x, at.y);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 3);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 3, LVIS_FOCUSED), LRESULT(LVIS_FOCUSED));
    const std::vector<int> codes = Codes(WM_NOTIFY);
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ITEMCHANGED), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ITEMACTIVATE), codes.end());
    LVITEM clear{};
    clear.stateMask = LVIS_SELECTED;
    // Index -1 applies the change to every item. A zero state under the LVIS_SELECTED mask clears
    // the selection.
    SendMessage(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&clear));
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), -1);
    PressKey(VK_DOWN);
    // The focus stayed on item 3 after the clear, so Down selects item 4.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 4);
}

TEST_F(ListViewTest, FindingByTextAsksTheOwnerFromTheItemAfterTheStart)
{
    HWND list = MakeList(LVS_LIST, 20);
    LVFINDINFO find{LVFI_STRING, u"item 7", 0, {}, 0};
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, 2, reinterpret_cast<LPARAM>(&find)), 7);
    // Starting at 2, the owner is asked from item 3.
    EXPECT_EQ(lastFindStart_, 3);
    find.psz = u"item 99";
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, WPARAM(-1), reinterpret_cast<LPARAM>(&find)), -1);
    // Starting at -1, the owner is asked from item 0.
    EXPECT_EQ(lastFindStart_, 0);
}

}  // namespace

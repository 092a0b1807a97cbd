/*
 * Exercises the list box through ControlTest. Lines are added, inserted, removed and selected by
 * messages, which the parent must not hear of. Taps made through the fixture's pen input must
 * reach the parent as WM_COMMAND codes carrying kListId. LineText reads one line through a
 * 64-character buffer.
 */
#include "control_fixture.h"

#include <string>

namespace {

constexpr int kListId = 300;

std::u16string LineText(HWND list, int index)
{
    WCHAR text[64] = {};
    SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

using ListBoxTest = ControlTest;

TEST_F(ListBoxTest, SortedListsKeepOrderAndValuesFollowTheirLines)
{
    HWND list = Make(WC_LISTBOX, LBS_SORT | LBS_NOTIFY | WS_BORDER, 10, 40, 150, 120, kListId);
    for (const char16_t* name : {u"pear", u"Apple", u"fig"}) {
        const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessage(list, LB_SETITEMDATA, WPARAM(at), LPARAM(name[0]));
    }
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    // Sorting ignores case: "Apple" comes before "fig" and "pear".
    EXPECT_EQ(LineText(list, 0), u"Apple");
    EXPECT_EQ(LineText(list, 1), u"fig");
    EXPECT_EQ(LineText(list, 2), u"pear");
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), LPARAM(u'p'));
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"FIG")), 1);
    // Selecting by text matches a prefix: "pe" selects "pear".
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"pe")), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // An index past the three lines gives LB_ERR.
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 7, 0), LB_ERR);
    EXPECT_TRUE(Reports(WM_COMMAND).empty());  // the program's own changes are not reported
}

TEST_F(ListBoxTest, InsertAndDeleteMoveTheSelectionWithItsLine)
{
    HWND list = Make(WC_LISTBOX, LBS_NOTIFY, 10, 40, 150, 120, kListId);
    for (const char16_t* name : {u"one", u"two", u"three"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zero"));
    // Inserting above the selected "two" moves the selection from 1 to 2.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    SendMessage(list, LB_DELETESTRING, 1, 0);
    // Deleting the selected line leaves no selection.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, TapsSelectAndReportAndADoubleTapReportsToo)
{
    HWND list = Make(WC_LISTBOX, LBS_NOTIFY, 10, 40, 150, 120, kListId);
    for (const char16_t* name : {u"one", u"two", u"three"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    RECT line{};
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&line));
    const POINT at = OnScreen(list, 20, (line.top + line.bottom) / 2);
    Tap(at.x, at.y);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{LBN_SELCHANGE}));
    EXPECT_EQ(Reports(WM_COMMAND)[0].id, kListId);
    Tap(at.x, at.y);  // the second tap at once is a double-tap
    EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));
    // y 110 lies below the third line in the 120-pixel-high box.
    const POINT below = OnScreen(list, 20, 110);
    Forget();
    Tap(below.x, below.y);  // below the last line: nothing changes
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(Reports(WM_COMMAND).empty());
}

TEST_F(ListBoxTest, ALongListGetsABarThatScrollsIt)
{
    HWND list = Make(WC_LISTBOX, LBS_NOTIFY | WS_VSCROLL, 10, 40, 150, 80, kListId);
    // The WS_VSCROLL asked for at creation stays off while the lines fit.
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);  // shown only when needed
    for (int i = 0; i < 30; ++i) {
        const std::u16string name = u"line " + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // Pump lets the list react to its 30 new lines before the style is read.
    Pump();
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    RECT client{};
    GetClientRect(list, &client);
    // A point 5 px in from the client's right edge and 4 px above its bottom hits the bar's down
    // arrow.
    const POINT downArrow = OnScreen(list, client.right - 5, client.bottom - 4);
    Tap(downArrow.x, downArrow.y);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    SendMessage(list, LB_SETCURSEL, 29, 0);
    const int visible = int(client.bottom / SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Selecting the last line scrolls it to the bottom. With 16-pixel lines and a 76-pixel client,
    // visible is 4 and the top index becomes 26.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 30 - visible);
}

}  // namespace

/*
 * Drives the combo box through the ControlTest fixture. MakeList builds a drop-down list of three
 * lines carrying the values 100, 101 and 102, then clears the reports its setup produced. Each
 * test then changes the combo either by messages, which are expected to report nothing, or by taps
 * and keys injected through the fixture, whose WM_COMMAND codes the parent records in order.
 * DroppedLine and GetTopWindowOfList find the dropped list by its screen position just below the
 * combo's field, so the list has to be dropped when they are called.
 */
#include "control_fixture.h"

#include <string>

namespace {

constexpr int kComboId = 400;
// The id of the edit that takes the focus away from the combo in the focus test.
constexpr int kOtherId = 401;

class ComboBoxTest : public ControlTest {
protected:
    // `extra` adds styles such as CBS_SORT to the plain drop-down list.
    HWND MakeList(DWORD extra = 0)
    {
        HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | extra, 20, 60, 150, 100, kComboId);
        int order = 0;
        for (const char16_t* name : {u"Portrait mode", u"Landscape mode", u"Auto landscape mode"}) {
            // CB_ADDSTRING returns the index where the line landed. With CBS_SORT this differs
            // from the adding order, so the value is set at that index and stays with its line.
            const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            // Values follow the adding order: Portrait 100, Landscape 101, Auto landscape 102.
            SendMessage(combo, CB_SETITEMDATA, WPARAM(at), 100 + order++);
        }
        // Clears the reports from creation and filling, so each test checks only what its own
        // steps caused.
        Forget();
        return combo;
    }
    // The screen point of line `index` in the dropped list.
    POINT DroppedLine(HWND combo, int index)
    {
        RECT field{};
        GetWindowRect(combo, &field);
        const int height = int(SendMessage(GetTopWindowOfList(combo), LB_GETITEMHEIGHT, 0, 0));
        return {field.left + 20, field.bottom + 1 + index * height + height / 2};
    }
    static HWND GetTopWindowOfList(HWND combo)
    {
        // The list is the combo's owned pop-up: the window just under the dropped line.
        RECT field{};
        GetWindowRect(combo, &field);
        // A point 3 px below the field and 5 px in from its left edge falls inside the dropped
        // list.
        return WindowFromPoint({field.left + 5, field.bottom + 3});
    }
};

std::u16string TextOf(HWND hwnd)
{
    WCHAR text[64] = {};
    // Text longer than the 64-character buffer is cut off. The result ends at the first zero.
    GetWindowText(hwnd, text, 64);
    return text;
}

TEST_F(ComboBoxTest, LinesValuesAndSelectionByText)
{
    HWND combo = MakeList();
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    // A freshly filled list has no selection and an empty field.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(TextOf(combo), u"");
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(TextOf(combo), u"Landscape mode");
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 101);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"auto")), 2);
    EXPECT_EQ(TextOf(combo), u"Auto landscape mode");
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"portrait MODE")), 0);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"none")), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // None of the message-driven changes above was reported to the parent.
    EXPECT_TRUE(Reports(WM_COMMAND).empty());
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(TextOf(combo), u"");
}

TEST_F(ComboBoxTest, SortedCombosKeepTheirLinesInOrder)
{
    HWND combo = MakeList(CBS_SORT);
    WCHAR first[32] = {};
    SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    // Sorting puts "Auto landscape mode" first, and the value 102 moves with it.
    EXPECT_EQ(std::u16string(first), u"Auto landscape mode");
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0, 0), 102);
}

TEST_F(ComboBoxTest, ATapDropsTheListAndATapOnALineChoosesIt)
{
    HWND combo = MakeList();
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    RECT field{};
    GetWindowRect(combo, &field);
    // A tap on the field gives the combo the focus and drops the list.
    Tap(field.left + 10, field.top + 5);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    const POINT line = DroppedLine(combo, 2);
    Tap(line.x, line.y);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    for (const Report& r : Reports(WM_COMMAND)) EXPECT_EQ(r.id, kComboId);
}

TEST_F(ComboBoxTest, ATapOutsideTheDroppedListKeepsTheSelection)
{
    HWND combo = MakeList();
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Pump and Forget leave only the reports of the tap outside.
    Pump();
    Forget();
    // x 230 lies right of the combo, which spans x 20 to 170, so the tap misses both the field and
    // the list.
    Tap(230, 300);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, ALongDroppedListScrollsUnderThePenAndStaysOpen)
{
    HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 20, 40, 150, 100, kComboId);
    for (int i = 0; i < 30; ++i) {
        // Names run "size A0" to "size Z0", then "size A1" to "size D1": the letter is i % 26 and
        // the digit is i / 26, so all 30 names differ.
        const std::u16string name = u"size " + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26);
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    HWND list = GetTopWindowOfList(combo);
    ASSERT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    RECT r{};
    GetWindowRect(list, &r);
    // The bottom-right corner of the dropped list is its bar's down arrow. One tap scrolls by one
    // line and the list stays open.
    Tap(r.right - 5, r.bottom - 5);  // the bar's down arrow
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Forget();
    const POINT line = DroppedLine(combo, 0);  // now the second line
    Tap(line.x, line.y);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    // No CBN_DROPDOWN is expected because Forget ran after the list was already dropped.
    EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, KeysStepThroughTheLines)
{
    HWND combo = MakeList();
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    // Forget drops the focus report, so only the key steps count.
    Forget();
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);  // already at the last line: nothing to report
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, FocusReportsCodesThreeAndFour)
{
    struct Case {
        DWORD style;
    } cases[] = {{CBS_DROPDOWNLIST}, {CBS_DROPDOWN}};
    for (const Case& c : cases) {
        HWND combo = Make(WC_COMBOBOX, c.style, 20, 60, 150, 100, kComboId);
        // The edit sits at y 200 to 220, so the tap at (30, 205) lands in it and takes the focus.
        HWND other = Make(WC_EDIT, WS_TABSTOP, 20, 200, 100, 20, kOtherId);
        Forget();
        RECT field{};
        GetWindowRect(combo, &field);
        // This tap focuses the combo and drops its list. Closing the list by message lets the next
        // tap reach the edit.
        Tap(field.left + 10, field.top + 5);
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        Tap(30, 205);
        std::vector<int> comboCodes;
        // Only the combo's own focus codes are kept, whatever else was reported.
        for (const Report& r : Reports(WM_COMMAND))
            if (r.id == kComboId && (r.code == CBN_SETFOCUS || r.code == CBN_KILLFOCUS)) comboCodes.push_back(r.code);
        EXPECT_EQ(comboCodes, (std::vector<int>{CBN_SETFOCUS, CBN_KILLFOCUS})) << c.style;
        // Both windows go, so the next case makes its pair at the same places.
        DestroyWindow(combo);
        DestroyWindow(other);
    }
}

TEST_F(ComboBoxTest, AnEditableComboTakesTypedTextAndReportsIt)
{
    HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWN, 20, 60, 150, 100, kComboId);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"http://example.org/a.mpg"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(TextOf(combo), u"http://example.org/a.mpg");
    // Clearing the text and then forgetting leaves only the reports from the typing.
    SetWindowText(combo, u"");
    Forget();
    // Focuses the combo's edit child, which reports CBN_SETFOCUS.
    SetFocus(GetDlgItem(combo, kComboEditId));
    // Each character goes straight to the focused edit and gives one CBN_EDITUPDATE then one
    // CBN_EDITCHANGE, six codes for three characters.
    for (char16_t c : std::u16string(u"abc")) SendMessage(GetFocus(), WM_CHAR, c, 0);
    EXPECT_EQ(TextOf(combo), u"abc");
    EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE,
                                                    CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // Typed text does not change the selected index, which stays 0.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
}

}  // namespace

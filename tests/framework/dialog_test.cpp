#include "framework/dialog.h"
#include "framework/property_sheet.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"
#include "platform/window/input_events.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kTestDialog = 900;
constexpr UINT kPageA = 901;
constexpr UINT kPageB = 902;
constexpr int kEditId = 710, kReadOnlyId = 711, kOwnerDrawnId = 712, kEditableComboId = 713, kListComboId = 714;

const ResourceModule& TestModule()
{
    static const ResourceModule module = {
        {{5000, u"Sheet"}},
        {},
        {},
        {
            {kTestDialog, DS_SETFONT, 0, 0, 150, 100, u"Test", u"MS Sans Serif", 8,
             {{WC_STATIC, u"Title", 700, WS_VISIBLE, 2, 2, 100, 10},
              {WC_EDIT, u"", kEditId, WS_VISIBLE | WS_TABSTOP, 10, 20, 60, 12},
              {WC_EDIT, u"fixed", kReadOnlyId, WS_VISIBLE | WS_TABSTOP | ES_READONLY, 10, 36, 60, 12},
              {WC_STATIC, u"", kOwnerDrawnId, WS_VISIBLE | SS_OWNERDRAW, 10, 52, 20, 20},
              {WC_COMBOBOX, u"", kEditableComboId, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 80, 20, 60, 50},
              {WC_COMBOBOX, u"", kListComboId, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 80, 36, 60, 50},
              {WC_BUTTON, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 80, 40, 14}}},
            {kPageA, DS_SETFONT, 0, 0, 150, 100, u"First", u"MS Sans Serif", 8, {}},
            {kPageB, DS_SETFONT, 0, 0, 150, 100, u"Second", u"MS Sans Serif", 8, {}},
        },
        {},
        {},
    };
    return module;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterResourceModule(nullptr, &TestModule()); }
};

// Ends itself from its first moments with the command it was told to send.
class SelfEndingDialog : public Dialog {
public:
    SelfEndingDialog(UINT message, WPARAM wParam) : Dialog(kTestDialog, nullptr), message_(message), wParam_(wParam) {}

    BOOL OnInitDialog() override
    {
        Dialog::OnInitDialog();
        PostMessage(window_, message_, wParam_, 0);
        return TRUE;
    }

private:
    UINT message_;
    WPARAM wParam_;
};

TEST_F(DialogTest, ModalDialogsEndWithTheirIdAndCloseMeansCancel)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        intptr_t result;
    } cases[] = {{WM_COMMAND, IDOK, IDOK}, {WM_COMMAND, IDCANCEL, IDCANCEL}, {WM_COMMAND, IDCLOSE, IDCLOSE},
                 {WM_CLOSE, 0, IDCANCEL}};
    for (const Case& c : cases) {
        SelfEndingDialog dialog(c.message, c.wParam);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.message << " " << c.wParam;
        EXPECT_EQ(dialog.GetHandle(), nullptr);
    }
}

TEST_F(DialogTest, AMissingTemplateGivesMinusOne)
{
    Dialog dialog(12345, nullptr);
    EXPECT_EQ(dialog.DoModal(), -1);
}

class Counted : public Dialog {
public:
    explicit Counted(int* deletions) : Dialog(kTestDialog, nullptr), deletions_(deletions) {}
    ~Counted() override { ++*deletions_; }

private:
    int* deletions_;
};

TEST_F(DialogTest, AModelessDialogClosedByItsCloseBoxIsDeletedExactlyOnce)
{
    int deletions = 0;
    auto* dialog = new Counted(&deletions);
    ASSERT_TRUE(dialog->CreateModeless());
    HWND hwnd = dialog->GetHandle();
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(deletions, 1);
}

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheTemplateFont)
{
    int deletions = 0;
    auto* dialog = new Counted(&deletions);
    ASSERT_TRUE(dialog->CreateModeless());
    RECT expected{10, 20, 70, 32};
    ASSERT_TRUE(MapDialogRect(dialog->GetHandle(), &expected));
    RECT actual{};
    HWND edit = GetDlgItem(dialog->GetHandle(), kEditId);
    GetWindowRect(edit, &actual);
    POINT origin{0, 0};
    ClientToScreen(dialog->GetHandle(), &origin);
    EXPECT_EQ(actual.left - origin.x, expected.left);
    EXPECT_EQ(actual.top - origin.y, expected.top);
    EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
    // A dialog of 150 units is most of the handheld's width with the 8-point font.
    RECT whole{0, 0, 150, 100};
    MapDialogRect(dialog->GetHandle(), &whole);
    EXPECT_GT(whole.right, 180);
    EXPECT_LT(whole.right, 260);
    DestroyWindow(dialog->GetHandle());
    EXPECT_EQ(deletions, 1);
}

// Counts the WM_DRAWITEM its owner-drawn static asks of it.
class DrawCounting : public Counted {
public:
    using Counted::Counted;
    std::vector<UINT> drawnIds;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DRAWITEM) {
            drawnIds.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlID);
            return TRUE;
        }
        return Counted::WindowProcedure(message, wParam, lParam);
    }
};

TEST_F(DialogTest, TheTitleIsBlueOnTheStaticBrushAndOwnerDrawnStaticsAskTheParent)
{
    int deletions = 0;
    auto* modeless = new DrawCounting(&deletions);
    ASSERT_TRUE(modeless->CreateModeless());
    HWND hwnd = modeless->GetHandle();
    HDC dc = GetDC(hwnd);
    const LRESULT brush = SendMessage(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(GetDlgItem(hwnd, 700)));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_STATIC));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    ReleaseDC(hwnd, dc);

    ShowWindow(hwnd, SW_SHOW);
    HWND ownerDrawn = GetDlgItem(hwnd, kOwnerDrawnId);
    InvalidateRect(ownerDrawn, nullptr, TRUE);
    UpdateWindow(ownerDrawn);
    ASSERT_FALSE(modeless->drawnIds.empty()) << "painting the static asked its parent to draw it";
    EXPECT_EQ(modeless->drawnIds.back(), UINT(kOwnerDrawnId));
    DestroyWindow(hwnd);
}

TEST_F(DialogTest, OnlyWritableEditsRaiseTheInputPanel)
{
    int deletions = 0;
    auto* dialog = new Counted(&deletions);
    ASSERT_TRUE(dialog->CreateModeless());
    HWND hwnd = dialog->GetHandle();
    struct Case {
        int id;
        WORD code;
        bool up;
    } cases[] = {{kEditId, EN_SETFOCUS, true}, {kEditId, EN_KILLFOCUS, false}, {kReadOnlyId, EN_SETFOCUS, false}};
    for (const Case& c : cases) {
        SipShowIM(SIPF_OFF);
        if (c.code == EN_KILLFOCUS) SipShowIM(SIPF_ON);
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(c.id, c.code), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, c.id)));
        SIPINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(SipGetInfo(&info));
        EXPECT_EQ((info.fdwFlags & SIPF_ON) != 0, c.up) << c.id << " " << c.code;
    }
    SipShowIM(SIPF_OFF);
    DestroyWindow(hwnd);
}

TEST_F(DialogTest, FocusStartsAtTheFirstFieldAndTabFollowsTheTemplate)
{
    int deletions = 0;
    auto* dialog = new Counted(&deletions);
    ASSERT_TRUE(dialog->CreateModeless());
    HWND hwnd = dialog->GetHandle();
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(hwnd);
    HWND edit = GetDlgItem(hwnd, kEditId);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetNextDlgTabItem(hwnd, edit, FALSE), GetDlgItem(hwnd, kReadOnlyId));
    EXPECT_EQ(GetNextDlgTabItem(hwnd, edit, TRUE), GetDlgItem(hwnd, IDOK)) << "Shift+Tab wraps to the last field";
    DestroyWindow(hwnd);
}

TEST_F(DialogTest, EditsKeepTheirLimitNumbersAndReadOnlyState)
{
    int deletions = 0;
    auto* dialog = new Counted(&deletions);
    ASSERT_TRUE(dialog->CreateModeless());
    HWND edit = GetDlgItem(dialog->GetHandle(), kEditId);
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    for (char16_t c : std::u16string(u"abcdef")) SendMessage(edit, WM_CHAR, c, 0);
    WCHAR text[16] = {};
    GetWindowText(edit, text, 16);
    EXPECT_EQ(std::u16string(text), u"abcd");
    SetWindowLong(edit, GWL_STYLE, GetWindowLong(edit, GWL_STYLE) | LONG(ES_NUMBER));
    SetWindowText(edit, u"");
    for (char16_t c : std::u16string(u"1x2")) SendMessage(edit, WM_CHAR, c, 0);
    BOOL translated = FALSE;
    EXPECT_EQ(GetDlgItemInt(dialog->GetHandle(), kEditId, &translated, FALSE), 12u);
    EXPECT_TRUE(translated);
    HWND readOnly = GetDlgItem(dialog->GetHandle(), kReadOnlyId);
    SendMessage(readOnly, WM_CHAR, u'z', 0);
    GetWindowText(readOnly, text, 16);
    EXPECT_EQ(std::u16string(text), u"fixed");
    DestroyWindow(dialog->GetHandle());
}

class Page : public PropertyPage {
public:
    Page(UINT id, bool accept, std::vector<std::string>* log) : PropertyPage(id, nullptr), accept_(accept), log_(log) {}
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        log_->push_back(std::to_string(templateId_) + ":command " + std::to_string(LOWORD(wParam)));
        return LOWORD(wParam) == IDOK ? accept_ : TRUE;
    }
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == MSG_PAGE_ACTIVATED) {
            log_->push_back(std::to_string(templateId_) + ":active");
            // The first activation presses OK for the test; when the page refuses it, the sheet
            // stays open and Cancel follows.
            PostMessage(GetParent(window_), PSM_PRESSBUTTON, PSBTN_OK, 0);
            if (!accept_) PostMessage(GetParent(window_), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        }
        return PropertyPage::WindowProcedure(message, wParam, lParam);
    }

private:
    bool accept_;
    std::vector<std::string>* log_;
};

TEST_F(DialogTest, ASheetAppliesEveryPageOnOk)
{
    std::vector<std::string> log;
    PropertySheetBase sheet(5000);
    sheet.AddPage(new Page(kPageA, true, &log));
    sheet.AddPage(new Page(kPageB, true, &log));
    EXPECT_TRUE(sheet.DoModal(nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"901:active", "901:command 1", "902:command 1"}));
}

TEST_F(DialogTest, APageThatRefusesOkKeepsTheSheetOpenUntilCancel)
{
    std::vector<std::string> log;
    PropertySheetBase sheet(5000);
    sheet.AddPage(new Page(kPageA, false, &log));
    EXPECT_FALSE(sheet.DoModal(nullptr, nullptr));
    // The refused OK (command 1) leaves the sheet open for the Cancel (query-cancel arrives as
    // command 2) that ends it.
    EXPECT_EQ(log, (std::vector<std::string>{"901:active", "901:command 1", "901:command 2"}));
}

}  // namespace

TEST_F(DialogTest, TappingAnEditableComboRaisesTheInputPanelADropDownListDoesNot)
{
    int deletions = 0;
    auto* dialog = new Counted(&deletions);
    ASSERT_TRUE(dialog->CreateModeless());
    HWND hwnd = dialog->GetHandle();
    ShowWindow(hwnd, SW_SHOW);
    struct Case {
        int id;
        bool up;
    } cases[] = {{kListComboId, false}, {kEditableComboId, true}, {kListComboId, false}};
    for (const Case& c : cases) {
        RECT field{};
        GetWindowRect(GetDlgItem(hwnd, c.id), &field);
        InjectPen(PenAction::Down, field.left + 5, field.top + 4);
        InjectPen(PenAction::Up, field.left + 5, field.top + 4);
        MSG message{};
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
        SendDlgItemMessage(hwnd, c.id, CB_SHOWDROPDOWN, FALSE, 0);
        SIPINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(SipGetInfo(&info));
        EXPECT_EQ((info.fdwFlags & SIPF_ON) != 0, c.up) << c.id;
    }
    SipShowIM(SIPF_OFF);
    DestroyWindow(hwnd);
}

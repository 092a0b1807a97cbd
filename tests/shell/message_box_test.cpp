#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/shell/message_box.h"
#include "shell_fixture.h"

#include <cstdlib>

namespace {

// Answers the box once its loop runs: a click on `button`, or Escape when `button` is 0.
void AnswerWhenOpen(HWND owner, int button)
{
    gOnMessage = [button](UINT message, WPARAM) {
        if (message != WM_APP) return;
        HWND box = GetOpenMessageBox();
        ASSERT_NE(box, nullptr);
        if (const char* shot = std::getenv("NIMBALO_MESSAGE_BOX_SHOT")) {
            UpdateWindow(box);
            SaveScreenPng(shot);
        }
        if (button) SendMessage(GetDlgItem(box, button), BM_CLICK, 0, 0);
        else SendMessage(box, WM_COMMAND, IDCANCEL, 0);  // what Escape and the close request send
    };
    PostMessage(owner, WM_APP, 0, 0);
}

TEST(MessageBoxTest, ReturnsTheButtonChosen)
{
    struct Case {
        UINT type;
        int click;
        int result;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
        {0x34 /* Yes/No with the exclamation mark */, IDYES, IDYES},
        {MB_OK | MB_ICONHAND, 0, IDOK},
        {MB_OKCANCEL | MB_ICONASTERISK, 0, IDCANCEL},
    };
    for (const Case& c : cases) {
        HWND owner = MakeOwner();
        AnswerWhenOpen(owner, c.click);
        EXPECT_EQ(MessageBox(owner, u"Do you want to apply .DCM extension to the file?", u"Warning", c.type), c.result)
            << c.type;
        EXPECT_EQ(GetOpenMessageBox(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
        DestroyWindow(owner);
    }
}

TEST(MessageBoxTest, EscapeDoesNothingWhereThereIsNoWayOut)
{
    HWND owner = MakeOwner();
    gOnMessage = [](UINT message, WPARAM) {
        if (message != WM_APP) return;
        HWND box = GetOpenMessageBox();
        SendMessage(box, WM_COMMAND, IDCANCEL, 0);  // ignored: a Yes/No box has no cancel
        EXPECT_EQ(GetOpenMessageBox(), box);
        SendMessage(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
    };
    PostMessage(owner, WM_APP, 0, 0);
    EXPECT_EQ(MessageBox(owner, u"Clean?", u"Warning", MB_YESNO), IDYES);
    DestroyWindow(owner);
}

}  // namespace

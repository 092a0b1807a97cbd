#include "control_fixture.h"

#include "platform/controls/common_controls.h"

namespace {

using ButtonTest = ControlTest;

bool Checked(HWND button) { return SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Two groups of radio buttons made one after the other, with other controls between the buttons
// of the first group: a tap checks its button and clears the others of its own group only.
TEST_F(ButtonTest, ARadioButtonClearsTheOthersOfItsGroupOnly)
{
    constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    HWND first = Make(WC_BUTTON, kRadio | WS_GROUP, 10, 10, 100, 16, 1, u"First");
    Make(WC_EDIT, WS_VISIBLE | WS_BORDER, 10, 30, 100, 16, 2);
    HWND second = Make(WC_BUTTON, kRadio, 10, 50, 100, 16, 3, u"Second");
    HWND other = Make(WC_BUTTON, kRadio | WS_GROUP, 10, 70, 100, 16, 4, u"Other group");
    SendMessage(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);

    const POINT atSecond = OnScreen(second, 5, 8), atFirst = OnScreen(first, 5, 8);
    Tap(atSecond.x, atSecond.y);
    EXPECT_FALSE(Checked(first));
    EXPECT_TRUE(Checked(second));
    EXPECT_TRUE(Checked(other));
    Tap(atFirst.x, atFirst.y);
    EXPECT_TRUE(Checked(first));
    EXPECT_FALSE(Checked(second));
    EXPECT_TRUE(Checked(other));
}

}  // namespace

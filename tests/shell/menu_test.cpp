#include "platform/shell/menu.h"
#include "platform/shell/popup_menu.h"
#include "platform/window/input_events.h"
#include "shell_fixture.h"

std::vector<Received> gReceived;
std::function<void(UINT, WPARAM)> gOnMessage;

namespace {

LRESULT OwnerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENUPOPUP || message == WM_COMMAND || message == WM_NOTIFY || message == WM_APP) {
        gReceived.push_back({message, wParam, GetOpenPopupMenu() != nullptr});
        if (gOnMessage) gOnMessage(message, wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void HeadlessShell::SetUp()
{
    DisplayOptions options;
    options.headless = true;
    std::string error;
    ASSERT_TRUE(StartDisplay(options, error)) << error;
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProcedure;
    wc.lpszClassName = u"ShellTestOwner";
    RegisterClass(&wc);
}

HWND MakeOwner()
{
    gReceived.clear();
    gOnMessage = nullptr;
    return CreateWindowEx(0, u"ShellTestOwner", u"Owner", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
}

void Tap(int x, int y)
{
    InjectPen(PenAction::Down, x, y);
    InjectPen(PenAction::Up, x, y);
}

namespace {

const ::testing::Environment* const gShell = ::testing::AddGlobalTestEnvironment(new HeadlessShell);

HMENU SampleMenu()
{
    return MenuFromTemplate({{1, u"&One", MF_STRING, {}},
                             {0, u"", MF_SEPARATOR, {}},
                             {0, u"Sub", MF_POPUP, {{2, u"Two", MF_CHECKED, {}}, {3, u"Three", MF_GRAYED, {}}}},
                             {4, u"Four", MF_STRING, {}}});
}

TEST(Menu, CheckMenuItemReturnsThePreviousState)
{
    HMENU menu = SampleMenu();
    EXPECT_EQ(CheckMenuItem(menu, 2, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 2, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 99, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(EnableMenuItem(menu, 3, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_GRAYED, 0u);
    DestroyMenu(menu);
}

TEST(Menu, ItemsByPositionInsertAndDelete)
{
    HMENU menu = SampleMenu();
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 0), 1u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 0u);           // separator
    EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu);  // pop-up
    ASSERT_NE(GetSubMenu(menu, 2), nullptr);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 2), 1), 3u);
    EXPECT_TRUE(InsertMenu(menu, 1, MF_BYPOSITION | MF_GRAYED, 24, u"No recent file"));
    EXPECT_EQ(GetMenuItemID(menu, 1), 24u);
    EXPECT_TRUE(GetMenuState(menu, 24, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(DeleteMenu(menu, 24, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(menu, 24, MF_BYCOMMAND));
    EXPECT_TRUE(ModifyMenu(menu, 4, MF_BYCOMMAND | MF_STRING, 4, u"Renamed"));
    WCHAR text[16] = {};
    GetMenuString(menu, 4, text, 16, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"Renamed");
    DestroyMenu(menu);
}

}  // namespace

#include "platform/shell/menu_bar.h"
#include "platform/shell/popup_menu.h"
#include "platform/system/resources.h"
#include "platform/window/input_events.h"
#include "shell_fixture.h"

namespace {

const ResourceModule& BarModule()
{
    static const ResourceModule module = {
        {{1, u"File"}},
        {{50, {{0, u"File", MF_POPUP, {{7, u"Exit", MF_STRING, {}}}}}}},
        {{50, 50, {{1, 500, 0}}}},
        {},
        {},
        {},
    };
    return module;
}

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterResourceModule(nullptr, &BarModule());
        owner_ = MakeOwner();
        SHMENUBARINFO info{};
        info.cbSize = sizeof(info);
        info.hwndParent = owner_;
        info.nToolBarId = 50;
        ASSERT_TRUE(SHCreateMenuBar(&info));
        bar_ = info.hwndMB;
        TBBUTTON buttons[2] = {{0, 101, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}, {1, 102, 0, TBSTYLE_BUTTON, 0, 0}};
        CommandBar_AddButtons(bar_, 2, buttons);
        gReceived.clear();
    }
    void TearDown() override { DestroyWindow(owner_); }

    std::vector<WPARAM> Commands()
    {
        std::vector<WPARAM> ids;
        MSG message{};
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_COMMAND && message.hwnd == owner_) ids.push_back(LOWORD(message.wParam));
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        return ids;
    }

    HWND owner_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_F(MenuBarTest, SitsAlongTheBottomAndCommandsComeFromEnabledButtonsOnly)
{
    RECT r{};
    GetWindowRect(bar_, &r);
    EXPECT_EQ(r.bottom, ScreenHeight());
    EXPECT_EQ(r.bottom - r.top, 26);
    EXPECT_EQ(SHFindMenuBar(owner_), bar_);
    EXPECT_EQ(SendMessage(bar_, TB_BUTTONCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(bar_, TB_ISBUTTONENABLED, 102, 0), 0);

    // Probe along the bar for the two buttons: only the enabled one answers.
    std::vector<WPARAM> all;
    for (int x = r.left + 40; x < r.left + 140; x += 4) {
        Tap(x, r.top + 13);
        for (WPARAM id : Commands()) all.push_back(id);
    }
    EXPECT_NE(std::find(all.begin(), all.end(), 101u), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), 102u), all.end());

    SendMessage(bar_, TB_ENABLEBUTTON, 102, TRUE);
    EXPECT_EQ(SendMessage(bar_, TB_ISBUTTONENABLED, 102, 0), 1);
    EXPECT_EQ(SendMessage(bar_, TB_CHECKBUTTON, 999, TRUE), FALSE);
}

// The bar belongs to its owner: closing the owner takes the bar (and its memory) with it.
TEST_F(MenuBarTest, GoesWithItsOwner)
{
    ASSERT_TRUE(IsWindow(bar_));
    DestroyWindow(owner_);
    EXPECT_FALSE(IsWindow(bar_));
}

TEST_F(MenuBarTest, TheTextButtonOpensItsPopUpAboveTheBar)
{
    HMENU popup = reinterpret_cast<HMENU>(SendMessage(bar_, SHCMBM_GETSUBMENU, 0, 500));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemID(popup, 0), 7u);
    RECT r{};
    GetWindowRect(bar_, &r);
    bool sawOpenMenuAboveBar = false;
    gOnMessage = [&](UINT message, WPARAM) {
        if (message == WM_INITMENUPOPUP) PostMessage(owner_, WM_APP, 0, 0);
        if (message == WM_APP) {
            RECT menu{};
            GetWindowRect(GetOpenPopupMenu(), &menu);
            sawOpenMenuAboveBar = menu.bottom == r.top;
            EndMenu();
        }
    };
    Tap(r.left + 8, r.top + 13);
    Commands();
    EXPECT_TRUE(sawOpenMenuAboveBar);
    ASSERT_FALSE(gReceived.empty());
    EXPECT_EQ(gReceived[0].message, WM_INITMENUPOPUP);
}

}  // namespace

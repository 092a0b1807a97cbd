#include "platform/shell/popup_menu.h"
#include "platform/window/input_events.h"
#include "shell_fixture.h"

namespace {

HMENU TwoItems()
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 11, u"First");
    AppendMenu(menu, MF_STRING, 12, u"Second");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 13, u"Greyed");
    return menu;
}

// Taps the given row of the open pop-up once the tracking loop runs.
void TapRowWhenOpen(int row)
{
    gOnMessage = [row](UINT message, WPARAM) {
        if (message == WM_INITMENUPOPUP) return;  // still being prepared: nothing shows yet
        if (message != WM_APP) return;
        RECT r{};
        GetWindowRect(GetOpenPopupMenu(), &r);
        Tap(r.left + 20, r.top + 2 + row * kMenuItemHeight + kMenuItemHeight / 2);
    };
}

TEST(PopupMenu, InitMenuPopupComesBeforeTheMenuShowsAndTheChoiceComesBack)
{
    HWND owner = MakeOwner();
    HMENU menu = TwoItems();
    TapRowWhenOpen(1);
    PostMessage(owner, WM_APP, 0, 0);  // handled inside the menu's own loop
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 100, 0, owner, nullptr), 12);
    ASSERT_FALSE(gReceived.empty());
    EXPECT_EQ(gReceived[0].message, WM_INITMENUPOPUP);
    EXPECT_EQ(reinterpret_cast<HMENU>(gReceived[0].wParam), menu);
    EXPECT_FALSE(gReceived[0].popupOpen);
    EXPECT_EQ(GetOpenPopupMenu(), nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST(PopupMenu, AChoicePostsACommandAndGreyedItemsCannotBeChosen)
{
    HWND owner = MakeOwner();
    HMENU menu = TwoItems();
    TapRowWhenOpen(0);
    PostMessage(owner, WM_APP, 0, 0);
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 50, 100, 0, owner, nullptr));
    MSG message{};
    bool command = false;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_COMMAND && message.hwnd == owner && LOWORD(message.wParam) == 11) command = true;
        DispatchMessage(&message);
    }
    EXPECT_TRUE(command);

    // A tap on the greyed row does nothing; the tap outside that follows closes the menu.
    gOnMessage = [](UINT m, WPARAM) {
        if (m != WM_APP) return;
        RECT r{};
        GetWindowRect(GetOpenPopupMenu(), &r);
        Tap(r.left + 20, r.top + 2 + 2 * kMenuItemHeight + kMenuItemHeight / 2);
        Tap(5, 300);
    };
    PostMessage(owner, WM_APP, 0, 0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 100, 0, owner, nullptr), 0);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

}  // namespace

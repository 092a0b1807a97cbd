// The program's top-level window: registers its own window class, carries the menu bar and
// keeps its client child above it, follows the input panel, and ends the message loop when it
// is destroyed.
#pragma once

#include "framework/menu_bar_manager.h"
#include "framework/window.h"
#include "platform/shell/input_panel.h"

#include <string>

class FrameWindow : public Window {
public:
    FrameWindow() = default;

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* createParameters) override;
    ~FrameWindow() override;
    // Menu-bar notifications: fit the client again (-831) or nothing (-833), both answered 1.
    virtual BOOL OnMenuBarNotify(int id, NMHDR* header, LRESULT* result);

    // Registers `className`, creates the window with the title of string `menuId` and moves it
    // to the visible desktop. Returns whether the window exists.
    BOOL CreateFrame(HINSTANCE instance, LPCWSTR className, UINT menuId);

    MenuBarManager& GetMenuBarManager() { return menuBar_; }

protected:
    ATOM atom_ = 0;
    std::u16string className_;  // at most 49 characters
    MenuBarManager menuBar_;
    UINT menuId_ = 0;
    HWND client_ = nullptr;  // the child filling the area above the menu bar
    SIPINFO savedInputPanel_{};

    void MoveToVisibleDesktop();
};

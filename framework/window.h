// The base of every window object. One shared window procedure routes each message of a window
// to its object (kept in the window's user-data slot); the object's virtual operations handle
// creation, commands, notifications and menus.
#pragma once

#include "platform/controls/common_controls.h"
#include "platform/window/window.h"

// Every framework window sends this to itself while it is destroyed: the object detaches from
// its window and may delete itself.
constexpr UINT MSG_DETACH = 0x7FFF;

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // In this order; derived classes override what they need.
    virtual LRESULT DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage();
    virtual LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(int id, NMHDR* header, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnInitMenuPopup(HMENU menu);
    virtual BOOL OnInitDialog();
    // 0 to continue, -1 to fail the creation.
    virtual int OnCreate(CREATESTRUCT* createParameters);
    virtual BOOL SubclassDlgItem(int id, HWND parent);
    virtual ~Window();

    // Creates the window with this object attached. `rect` gives x, y, width and height (null:
    // 0, 0 and the default size). Controls of the system's own classes are attached afterwards
    // by subclassing. Returns whether the object has a window.
    BOOL Create(LPCWSTR className, DWORD style, const RECT* rect, HINSTANCE instance, HWND parent, UINT idOrMenu);
    // Attaches to an existing window by replacing its procedure (kept for the default
    // processing); fails on an invalid handle.
    BOOL Attach(HWND window);
    void Detach();
    // new = (old without `remove`) with `add`; re-applies the frame when `positionFlags` is
    // nonzero. Returns 0 when nothing changed.
    BOOL ModifyStyle(int index, DWORD remove, DWORD add, UINT positionFlags);
    // Gives `control` the bold heading font (the system font at weight 700), made once.
    void SetHeadingFont(HWND control);

    HWND GetHandle() const { return window_; }
    HINSTANCE GetInstance() const { return instance_; }
    operator HWND() const { return window_; }

    // The procedure of every framework window class, dialog and page.
    static LRESULT SharedWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The object attached to a window, or null.
    static Window* FromHandle(HWND hwnd);

protected:
    WNDPROC previousProcedure_ = nullptr;
    HFONT font_ = nullptr;
    BOOL isDialog_ = FALSE;
    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;

private:
    void ApplyInputPanelRule(WPARAM wParam, LPARAM lParam);
};

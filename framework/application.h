// The application object: instance handle, program name, main window and the one message loop
// with idle processing.
#pragma once

#include "platform/window/window.h"

#include <string>

class Application {
public:
    // Stores the process-wide pointer and initialises the common controls (list view, tree view,
    // bars, tabs and rebar).
    Application(HINSTANCE instance, LPCWSTR programName);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // In this order.
    // Runs once after the queue has emptied following user activity.
    virtual void OnIdle();
    // Nonzero when the message counts as user activity (re-arms OnIdle).
    virtual BOOL IsIdleMessage(const MSG* message);
    virtual ~Application();

    // Runs the message loop until WM_QUIT; returns 0.
    int Run(HWND mainWindow);

    HWND GetMainWindow() const { return mainWindow_; }
    const std::u16string& GetProgramName() const { return programName_; }

    // The running application, or null.
    static Application* Current();
    // The running application's instance handle (null without one).
    static HINSTANCE Instance();

private:
    HINSTANCE instance_;
    std::u16string programName_;  // at most 63 characters
    WORD reserved_ = 0;
    HWND mainWindow_ = nullptr;
};

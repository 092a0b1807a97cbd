// Starting the device's helper programs.
//
// Two are known: "PegHelp.exe" (the help viewer) opens a "file:" address of a device file in
// the host's web browser, and "CtlPnl.exe" (the control panel) shows the page its argument names
// through the handler the program's user interface installs. Anything else is not found. Nothing
// passes through a shell: the browser gets the address as one argument.
#pragma once

#include "platform/system/kernel_object.h"
#include "platform/win_types.h"

#include <string>
#include <vector>

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, void* processSecurity, void* threadSecurity,
                    BOOL inheritHandles, DWORD flags, void* environment, LPCWSTR currentFolder, void* startupInfo,
                    PROCESS_INFORMATION* information);

// The control panel: receives the argument text ("cplmain.cpl 3,0" opens the battery page, "4,0"
// the memory page). The platform's own panel (control_panel.h) unless replaced; none: starting
// the control panel fails.
using ControlPanelHandler = bool (*)(const std::u16string& arguments);
void SetControlPanelHandler(ControlPanelHandler handler);

// The command that opens a web address on the host ("xdg-open" by default, used only when a
// desktop session is present); an empty command disables it. The address is appended as the
// last argument.
void SetBrowserCommand(const std::vector<std::string>& command);

#include "framework/application.h"

#include "platform/controls/common_controls.h"

namespace {

Application* gApplication = nullptr;

// List view, tree view, bars (tool bar, status bar, track bar, tool tips), tab and rebar.
constexpr DWORD kCommonControlClasses = 0x40F;
constexpr size_t kMaxProgramName = 63;

}  // namespace

Application::Application(HINSTANCE instance, LPCWSTR programName)
    : instance_(instance), programName_(std::u16string(programName ? programName : u"").substr(0, kMaxProgramName))
{
    gApplication = this;
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), kCommonControlClasses};
    InitCommonControlsEx(&init);
}

Application::~Application()
{
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::Current() { return gApplication; }

HINSTANCE Application::Instance() { return gApplication ? gApplication->instance_ : nullptr; }

void Application::OnIdle() {}

BOOL Application::IsIdleMessage(const MSG*) { return TRUE; }

int Application::Run(HWND mainWindow)
{
    mainWindow_ = mainWindow;
    bool idleAllowed = true;
    int idleCount = 0;
    MSG message{};
    for (;;) {
        while (idleAllowed && !PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (idleCount == 0 && mainWindow_) OnIdle();
            // Idle runs once per burst of activity; without a main window the loop must still
            // go to sleep in GetMessage instead of spinning here.
            idleAllowed = false;
            ++idleCount;
        }
        do {
            if (!GetMessage(&message, nullptr, 0, 0)) return 0;
            TranslateMessage(&message);
            DispatchMessage(&message);
            if (IsIdleMessage(&message)) {
                idleAllowed = true;
                idleCount = 0;
            }
        } while (PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    }
}

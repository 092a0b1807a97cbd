// nimbalo: the viewer and player on the handheld-system stand-in.
#include "app/program_options.h"
#include "app/win_main.h"
#include "outside/vga_display/vga_display_drivers.h"
#include "platform/display/script_runner.h"
#include "platform/fs/mount_table.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/window/main_window.h"
#include "resources/program_resources.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitStartFailure = 1;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "nimbalo: %s\n", message.c_str());
    return kExitStartFailure;
}

// The file named on the command line, as the device sees it.
std::u16string DeviceCommandLine(const std::string& file)
{
    if (file.empty()) return {};
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
    return HostPathToDevicePath(absolute.empty() ? file : absolute.string());
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread leaves the signals to the one that turns
    // them into a close of the main window.
    CatchTerminationSignals();
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "nimbalo: %s\n%s", error.c_str(), ProgramUsage("nimbalo").c_str());
        return kExitUsage;
    }
    if (!options.deviceRoot.empty()) SetDeviceRoot(options.deviceRoot);

    // A second copy needs nothing but the running copy to hand its file over, so it does so
    // before anything that could fail on this machine is checked.
    const std::u16string commandLine = DeviceCommandLine(options.file);
    if (HandOverToRunningCopy(commandLine)) return 0;

    const HINSTANCE instance = ProgramInstance();
    RegisterProgramResources(instance);
    if (!CheckProgramResources(error)) return Fail(error);
    char fontProblem[512] = {};
    if (!CheckFontsAvailable(fontProblem, sizeof(fontProblem))) return Fail(fontProblem);

    if (!StartDisplay(options.display, error)) return Fail(error);
    RegisterVgaDisplayDrivers();
    if (!StartShell(instance)) return Fail("the shell could not start");
    if (!options.display.scriptPath.empty() && !StartScript(options.display.scriptPath, error)) {
        StopDisplay();
        return Fail(error);
    }
    const int result = RunProgram(instance, commandLine);
    StopShell();
    StopDisplay();
    return result;
}

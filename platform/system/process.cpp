#include "platform/system/process.h"
#include "platform/fs/mount_table.h"
#include "platform/system/control_panel.h"
#include "platform/system/last_error.h"
#include "platform/system/wide_text.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

std::mutex lock;
ControlPanelHandler controlPanel = &ShowControlPanel;
bool browserChosen = false;
std::vector<std::string> browser;

std::vector<std::string> BrowserCommand()
{
    std::lock_guard guard(lock);
    if (browserChosen)
        return browser;
    // Only a desktop session has a browser to show; head-less runs open nothing.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return {};
    return {"xdg-open"};
}

std::u16string ProgramName(std::u16string_view path)
{
    size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Splits "PegHelp.exe file:..." when the program is given inside the command line.
void SplitCommandLine(std::u16string_view line, std::u16string* program, std::u16string* arguments)
{
    while (!line.empty() && line.front() == u' ')
        line.remove_prefix(1);
    size_t end;
    if (!line.empty() && line.front() == u'"') {
        end = line.find(u'"', 1);
        *program = std::u16string(line.substr(1, end == std::u16string_view::npos ? std::u16string_view::npos : end - 1));
        end = end == std::u16string_view::npos ? line.size() : end + 1;
    } else {
        end = std::min(line.find(u' '), line.size());
        *program = std::u16string(line.substr(0, end));
    }
    line.remove_prefix(end);
    while (!line.empty() && line.front() == u' ')
        line.remove_prefix(1);
    *arguments = std::u16string(line);
}

// Percent-encodes what a file address may not carry literally.
std::string FileAddress(const std::string& hostPath, const std::string& anchor)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : hostPath) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            url += char(c);
        else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    if (!anchor.empty())
        url += "#" + anchor;
    return url;
}

bool OpenHelp(const std::u16string& arguments)
{
    constexpr std::u16string_view kScheme = u"file:";
    if (arguments.size() <= kScheme.size() || !EqualNoCase(std::u16string_view(arguments).substr(0, kScheme.size()), kScheme))
        return false;
    std::u16string target = arguments.substr(kScheme.size());
    size_t hash = target.find(u'#');
    std::string anchor = hash == std::u16string::npos ? "" : WideToUtf8(target.substr(hash + 1));
    auto host = DevicePathToHost(target.substr(0, hash));
    std::vector<std::string> command = BrowserCommand();
    if (!host || access(host->c_str(), R_OK) != 0 || command.empty())
        return false;
    command.push_back(FileAddress(*host, anchor));
    std::vector<char*> argv;
    for (auto& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Reap the opener when it ends so no zombie is left behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, void*, void*, BOOL, DWORD, void*, LPCWSTR, void*,
                    PROCESS_INFORMATION* information)
{
    if (information)
        *information = {};
    std::u16string program, arguments;
    std::u16string line(commandLine ? commandLine : u"", WideLength(commandLine));
    if (application && *application) {
        program = std::u16string(application, WideLength(application));
        arguments = line;
    } else {
        SplitCommandLine(line, &program, &arguments);
    }
    std::u16string name = ProgramName(program);
    bool started = false;
    if (EqualNoCase(name, u"PegHelp.exe") || EqualNoCase(name, u"PegHelp")) {
        started = OpenHelp(arguments);
    } else if (EqualNoCase(name, u"CtlPnl.exe") || EqualNoCase(name, u"CtlPnl")) {
        ControlPanelHandler handler;
        {
            std::lock_guard guard(lock);
            handler = controlPanel;
        }
        started = handler && handler(arguments);
    }
    if (!started) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

void SetControlPanelHandler(ControlPanelHandler handler)
{
    std::lock_guard guard(lock);
    controlPanel = handler;
}

void SetBrowserCommand(const std::vector<std::string>& command)
{
    std::lock_guard guard(lock);
    browserChosen = true;
    browser = command;
}

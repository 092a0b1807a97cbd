#include "platform/shell/host_file_types.h"

#include "platform/fs/file_replacement.h"
#include "platform/shell/desktop_lists.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Larger files are no desktop files of a user: they are left alone rather than read whole.
constexpr uintmax_t kMostBytes = 4u << 20;

fs::path XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / fallbackBelowHome;
}

fs::path DesktopEntryPath() { return XdgFolder("XDG_DATA_HOME", ".local/share") / "applications" / kDesktopEntryName; }
fs::path MimeAppsPath() { return XdgFolder("XDG_CONFIG_HOME", ".config") / "mimeapps.list"; }

// The file's lines; none when it is missing. False when it is there but cannot be read whole.
bool ReadLines(const fs::path& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::error_code error;
    if (!fs::exists(path, error)) return !error;
    const uintmax_t size = fs::file_size(path, error);
    if (error || size > kMostBytes) return false;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    lines = SplitLines(text);
    return true;
}

bool WriteLines(const fs::path& path, const std::vector<std::string>& lines)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    FileReplacement out(path.string(), 0644);
    return out.Open() && out.Write(text.data(), text.size()) && out.Commit();
}

// The command of the desktop entry: the program quoted, with the characters the entry format
// reserves escaped, then the file.
std::string ExecLine(const std::string& program)
{
    std::string quoted = "\"";
    for (char c : program) {
        // The quoting rule escapes these with a backslash, and the backslash itself is then
        // escaped once more as any backslash of a text value is.
        if (c == '\\') quoted += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$') quoted += std::string("\\\\") + c;
        else if (c == '%') quoted += "%%";
        else quoted += c;
    }
    return "Exec=" + quoted + "\" %f";
}

bool ReadEntryTypes(std::vector<std::string>& types)
{
    std::vector<std::string> lines;
    if (!ReadLines(DesktopEntryPath(), lines)) return false;
    types = SplitList(KeyValue(lines, "MimeType"));
    return true;
}

bool WriteEntry(const std::string& program, const std::vector<std::string>& types)
{
    if (types.empty()) {
        std::error_code error;
        fs::remove(DesktopEntryPath(), error);
        return !error;
    }
    // An entry written before keeps its command, so a run from elsewhere does not move it.
    std::vector<std::string> lines;
    ReadLines(DesktopEntryPath(), lines);
    const std::string command = KeyValue(lines, "Exec");
    const std::string exec = command.empty() ? ExecLine(program) : "Exec=" + command;
    return WriteLines(DesktopEntryPath(), {"[Desktop Entry]", "Type=Application", "Name=Nimbalo",
                                           "Comment=Image viewer and media player", exec, "Terminal=false",
                                           "Categories=Graphics;Viewer;", "MimeType=" + JoinList(types)});
}

// Puts the program first in (or takes it out of) the default list of every type given.
bool UpdateDefaults(const std::vector<std::string>& types, bool add)
{
    std::vector<std::string> lines;
    if (!ReadLines(MimeAppsPath(), lines)) return false;
    if (lines.empty() && !add) return true;
    UpdateDefaultPrograms(lines, types, kDesktopEntryName, add);
    return WriteLines(MimeAppsPath(), lines);
}

}  // namespace

bool RegisterHostFileTypes(const std::string& program, const std::vector<std::string>& mimeTypes)
{
    std::vector<std::string> types;
    if (!ReadEntryTypes(types)) return false;
    for (const std::string& type : mimeTypes)
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    return WriteEntry(program, types) && UpdateDefaults(mimeTypes, true);
}

bool UnregisterHostFileTypes(const std::vector<std::string>& mimeTypes)
{
    std::vector<std::string> types;
    if (!ReadEntryTypes(types)) return false;
    const bool hadEntry = fs::exists(DesktopEntryPath());
    for (const std::string& type : mimeTypes) types.erase(std::remove(types.begin(), types.end(), type), types.end());
    const bool entryWritten = !hadEntry || WriteEntry(RunningProgramHostPath(), types);
    return entryWritten && UpdateDefaults(mimeTypes, false);
}

std::string RunningProgramHostPath()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).string();
}

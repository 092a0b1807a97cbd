#include "platform/shell/host_file_types.h"

#include "platform/fs/file_replacement.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultsSection = "[Default Applications]";

fs::path XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / fallbackBelowHome;
}

fs::path DesktopEntryPath() { return XdgFolder("XDG_DATA_HOME", ".local/share") / "applications" / kDesktopEntryName; }
fs::path MimeAppsPath() { return XdgFolder("XDG_CONFIG_HOME", ".config") / "mimeapps.list"; }

std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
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

std::vector<std::string> SplitList(const std::string& value)
{
    std::vector<std::string> items;
    std::stringstream in(value);
    for (std::string item; std::getline(in, item, ';');)
        if (!item.empty()) items.push_back(item);
    return items;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string value;
    for (const std::string& item : items) value += item + ";";
    return value;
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

std::vector<std::string> EntryTypes()
{
    for (const std::string& line : ReadLines(DesktopEntryPath()))
        if (line.rfind("MimeType=", 0) == 0) return SplitList(line.substr(9));
    return {};
}

bool WriteEntry(const std::string& program, const std::vector<std::string>& types)
{
    if (types.empty()) {
        std::error_code error;
        fs::remove(DesktopEntryPath(), error);
        return !error;
    }
    // An entry written before keeps its command, so a run from elsewhere does not move it.
    std::string exec = ExecLine(program);
    for (const std::string& line : ReadLines(DesktopEntryPath()))
        if (line.rfind("Exec=", 0) == 0) exec = line;
    return WriteLines(DesktopEntryPath(), {"[Desktop Entry]", "Type=Application", "Name=Nimbalo",
                                           "Comment=Image viewer and media player", exec, "Terminal=false",
                                           "Categories=Graphics;Viewer;", "MimeType=" + JoinList(types)});
}

// Puts the program first in (or takes it out of) the default list of every type given.
bool UpdateDefaults(const std::vector<std::string>& types, bool add)
{
    std::vector<std::string> lines = ReadLines(MimeAppsPath());
    auto section = std::find(lines.begin(), lines.end(), kDefaultsSection);
    if (section == lines.end()) {
        if (!add) return true;
        lines.push_back(kDefaultsSection);
        section = lines.end() - 1;
    }
    const size_t start = size_t(section - lines.begin()) + 1;
    size_t end = start;
    while (end < lines.size() && (lines[end].empty() || lines[end][0] != '[')) ++end;
    for (const std::string& type : types) {
        const std::string key = type + "=";
        auto line = std::find_if(lines.begin() + long(start), lines.begin() + long(end),
                                 [&](const std::string& l) { return l.rfind(key, 0) == 0; });
        std::vector<std::string> programs = line == lines.begin() + long(end) ? std::vector<std::string>{} : SplitList(line->substr(key.size()));
        programs.erase(std::remove(programs.begin(), programs.end(), kDesktopEntryName), programs.end());
        if (add) programs.insert(programs.begin(), kDesktopEntryName);
        if (line != lines.begin() + long(end)) {
            if (programs.empty()) {
                lines.erase(line);
                --end;
            } else {
                *line = key + JoinList(programs);
            }
        } else if (!programs.empty()) {
            lines.insert(lines.begin() + long(end), key + JoinList(programs));
            ++end;
        }
    }
    return WriteLines(MimeAppsPath(), lines);
}

}  // namespace

bool RegisterHostFileTypes(const std::string& program, const std::vector<std::string>& mimeTypes)
{
    std::vector<std::string> types = EntryTypes();
    for (const std::string& type : mimeTypes)
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    return WriteEntry(program, types) && UpdateDefaults(mimeTypes, true);
}

bool UnregisterHostFileTypes(const std::vector<std::string>& mimeTypes)
{
    std::vector<std::string> types = EntryTypes();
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

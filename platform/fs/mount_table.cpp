/*
 * Keeps one process-wide table of mounts, each mapping a device path prefix to a host folder, and
 * converts paths both ways through it. Functions that read the table take its mutex and call
 * EnsureReady first, which builds the table and the device's folders on first use.
 * ResolveDevicePath normalizes the device path and picks the mount with the longest matching
 * prefix, falling back to the root. It then spells each remaining component as the host folder has
 * it. HostPathToDevicePath goes the other way by the longest containing host root. Either
 * direction adds the \Host mount on demand.
 */
#include "platform/fs/mount_table.h"
#include "platform/system/wide_text.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::u16string kStorageCard = u"\\Storage Card";
const std::u16string kProgramFolder = u"\\Program Files\\Nimbalo";
const std::u16string kHost = u"\\Host";

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value ? value : fallback;
}

std::string HomeFolder()
{
    return EnvOr("HOME", "/tmp");
}

std::string DefaultDeviceRoot()
{
    return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share") + "/nimbalo/device";
}

std::string ExecutableFolder()
{
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // Falls back to the working folder when the link cannot be read.
    return error ? std::string(".") : exe.parent_path().string();
}

std::string WithoutTrailingSlash(std::string path)
{
    // Keeps a lone "/", so the host's root stays usable as a mount root.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

struct MountTable {
    std::mutex lock;
    // Entries are heap-allocated, so the Mount pointers held by HostLocation stay valid as the
    // vector grows. A replaced entry keeps its address but takes the new contents.
    std::vector<std::unique_ptr<Mount>> mounts;  // root first; pointers stay valid
    bool ready = false;
    std::string programHost;
};

MountTable& Table()
{
    // A function-local static, so its construction is thread-safe in C++.
    static MountTable table;
    return table;
}

Mount* FindMount(MountTable& table, std::u16string_view devicePath)
{
    // Exact comparison, with case counting; mounts are always added with the same constant
    // spellings.
    for (auto& mount : table.mounts)
        if (mount->devicePath == devicePath)
            return mount.get();
    return nullptr;
}

void AddMount(MountTable& table, Mount mount)
{
    // Replacing in place keeps the root at the front, where DeviceRootHostPath and
    // ResolveDevicePath expect it.
    if (Mount* existing = FindMount(table, mount.devicePath))
        *existing = std::move(mount);
    else
        table.mounts.push_back(std::make_unique<Mount>(std::move(mount)));
}

// The help document ships beside the program and is installed into the device's Windows
// folder, refreshed whenever the program brings a newer one.
void InstallHelpDocument(const std::string& root, const std::string& programFolder)
{
    std::error_code error;
    fs::path shipped = fs::path(programFolder) / "Nimbalo.htm";
    fs::path installed = fs::path(root) / "Windows" / "Nimbalo.htm";
    if (!fs::exists(shipped, error))
        return;
    // Copies only when the installed copy is missing or older than the shipped one. Errors are
    // ignored, so a failed check or copy leaves things as they were.
    if (fs::exists(installed, error) && fs::last_write_time(installed, error) >= fs::last_write_time(shipped, error))
        return;
    fs::copy_file(shipped, installed, fs::copy_options::overwrite_existing, error);
}

// The folders the program expects on a fresh device, and the mount points made visible in it.
void PopulateDeviceRoot(const std::string& root, const std::string& programFolder)
{
    std::error_code error;
    // "Windows/Temporary Internet Files" also creates "Windows", which InstallHelpDocument copies
    // into next. "Storage Card" and the program folder give the mount points a host entry, so
    // folder listings show them.
    for (const char* folder : {"My Documents", "Temp", "Windows/Temporary Internet Files", "Storage Card",
                               "Program Files/Nimbalo"})
        fs::create_directories(fs::path(root) / folder, error);
    InstallHelpDocument(root, programFolder);
}

void EnsureReady(MountTable& table)
{
    if (table.ready)
        return;
    // Set first, so the table is built once even if a step below fails.
    table.ready = true;
    table.programHost = ExecutableFolder();
    std::string root = WithoutTrailingSlash(DefaultDeviceRoot());
    PopulateDeviceRoot(root, table.programHost);
    // Fields in order: device path, host root, storage card, library names, delete allowed. The
    // program folder is the only one with library names and without deletion.
    AddMount(table, {u"", root, false, false, true});
    AddMount(table, {kStorageCard, WithoutTrailingSlash(HomeFolder()), true, false, true});
    AddMount(table, {kProgramFolder, table.programHost, false, true, false});
}

// Splits at both kinds of slash and resolves "." and ".."; false when ".." climbs above "\".
bool SplitDevicePath(std::u16string_view path, std::vector<std::u16string>* parts)
{
    size_t start = 0;
    // `<=` lets the last component, after the final slash or the whole path, be handled. An empty
    // path gives no parts, which is the root.
    while (start <= path.size()) {
        size_t end = path.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos)
            end = path.size();
        std::u16string_view part = path.substr(start, end - start);
        // For example "\a\..\..\b" pops "a", then finds nothing to pop and is refused.
        if (part == u"..") {
            if (parts->empty())
                return false;
            parts->pop_back();
        } else if (!part.empty() && part != u".") {
            // An embedded NUL is refused, since the host name would be cut short there.
            if (part.find(u'\0') != std::u16string_view::npos)
                return false;
            parts->emplace_back(part);
        }
        start = end + 1;
    }
    return true;
}

// `used` is set only on a match: the number of leading parts the mount path takes.
bool PrefixMatches(const std::u16string& mountPath, const std::vector<std::u16string>& parts, size_t* used)
{
    std::vector<std::u16string> mountParts;
    SplitDevicePath(mountPath, &mountParts);
    if (mountParts.size() > parts.size())
        return false;
    for (size_t i = 0; i < mountParts.size(); ++i)
        if (!EqualNoCase(mountParts[i], parts[i]))
            return false;
    *used = mountParts.size();
    return true;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The host name of one component inside `folder`: the exact name if it exists, else the first
// entry equal to it ignoring case, else the name as given.
std::string MatchComponent(const std::string& folder, const std::u16string& name, bool libraryNames)
{
    std::string exact = WideToUtf8(name);
    // ".dll" is ASCII, so cutting four bytes from the UTF-8 form removes exactly it: "foo.DLL"
    // looks for "libfoo.so".
    if (libraryNames && name.size() > 4 && EqualNoCase(std::u16string_view(name).substr(name.size() - 4), u".dll")) {
        std::string library = "lib" + exact.substr(0, exact.size() - 4) + ".so";
        if (Exists(folder + "/" + library))
            return library;
    }
    if (Exists(folder + "/" + exact))
        return exact;
    std::string found = exact;
    // Scans in listing order and takes the first name equal ignoring case; if none is found, the
    // given spelling is kept so a new file gets it.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (EqualNoCase(HostNameToWide(entry->d_name), name)) {
                found = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

bool IsInside(const std::string& path, const std::string& folder)
{
    // The '/' check keeps "/a/bc" outside "/a/b"; the host root "/" contains every absolute path.
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder == "/" || path[folder.size()] == '/'));
}

}  // namespace

void SetDeviceRoot(const std::string& hostDir)
{
    auto& table = Table();
    std::lock_guard lock(table.lock);
    EnsureReady(table);
    // Relative folders are made absolute against the working folder at the time of the call.
    std::string root = WithoutTrailingSlash(fs::absolute(hostDir).string());
    PopulateDeviceRoot(root, table.programHost);
    AddMount(table, {u"", root, false, false, true});
}

void SetStorageCardFolder(const std::string& hostDir)
{
    auto& table = Table();
    std::lock_guard lock(table.lock);
    EnsureReady(table);
    std::error_code error;
    fs::create_directories(hostDir, error);
    AddMount(table, {kStorageCard, WithoutTrailingSlash(fs::absolute(hostDir).string()), true, false, true});
}

const std::string& DeviceRootHostPath()
{
    auto& table = Table();
    std::lock_guard lock(table.lock);
    EnsureReady(table);
    return table.mounts.front()->hostRoot;
}

std::optional<HostLocation> ResolveDevicePath(std::u16string_view devicePath)
{
    std::vector<std::u16string> parts;
    if (!SplitDevicePath(devicePath, &parts))
        return std::nullopt;
    auto& table = Table();
    std::lock_guard lock(table.lock);
    EnsureReady(table);
    // A host path given to another copy of the program reaches this one as "\Host\...", through
    // the `FileName` it hands over: this copy mounts the host's tree the same way.
    size_t hostParts = 0;
    // \Host is mounted once, the first time a path under it is resolved, at the host's "/" with
    // deletion off.
    if (!FindMount(table, kHost) && PrefixMatches(kHost, parts, &hostParts)) AddMount(table, {kHost, "/", false, false, false});
    const Mount* best = table.mounts.front().get();
    size_t used = 0;
    for (auto& mount : table.mounts) {
        size_t n = 0;
        // The root mount (empty device path) is skipped here; it is the starting choice with zero
        // parts used. The longest prefix wins among the others.
        if (!mount->devicePath.empty() && PrefixMatches(mount->devicePath, parts, &n) && n > used) {
            best = mount.get();
            used = n;
        }
    }
    // isMountPoint is true when nothing is left after the prefix, including "\" itself on the
    // root.
    HostLocation location{best->hostRoot, best, used == parts.size()};
    for (size_t i = used; i < parts.size(); ++i) {
        std::string name = MatchComponent(location.hostPath, parts[i], best->libraryNames);
        // Each component is matched in the folder built so far. For example "\TEMP\A.txt" on the
        // root looks for "TEMP" in the root's host folder, then for "A.txt" in what was found.
        location.hostPath += (location.hostPath == "/" ? "" : "/") + name;
    }
    return location;
}

std::vector<std::u16string> MountNamesIn(std::u16string_view folder)
{
    std::vector<std::u16string> parts, names;
    if (!SplitDevicePath(folder, &parts))
        return names;
    auto& table = Table();
    std::lock_guard lock(table.lock);
    EnsureReady(table);
    for (auto& mount : table.mounts) {
        std::vector<std::u16string> mountParts;
        SplitDevicePath(mount->devicePath, &mountParts);
        // Only mounts exactly one level below `folder` are counted: "\" gets "Storage Card" (and
        // "Host" once mounted), and "\Program Files" gets the program folder's name. The root
        // mount, with no parts, is never listed.
        if (mountParts.size() != parts.size() + 1)
            continue;
        bool inside = true;
        for (size_t i = 0; i < parts.size() && inside; ++i)
            inside = EqualNoCase(mountParts[i], parts[i]);
        if (inside)
            names.push_back(mountParts.back());
    }
    return names;
}

std::optional<std::string> DevicePathToHost(std::u16string_view devicePath)
{
    auto location = ResolveDevicePath(devicePath);
    if (!location)
        return std::nullopt;
    return location->hostPath;
}

std::optional<std::string> HostPathOfFile(std::string_view utf8Path)
{
    // An empty path is also returned as it stands.
    if (utf8Path.empty() || utf8Path.front() != '\\')
        return std::string(utf8Path);
    return DevicePathToHost(Utf8ToWide(utf8Path));
}

std::u16string HostPathToDevicePath(const std::string& hostPath)
{
    std::error_code error;
    std::string absolute = fs::absolute(hostPath, error).lexically_normal().string();
    absolute = WithoutTrailingSlash(absolute);
    auto& table = Table();
    std::lock_guard lock(table.lock);
    EnsureReady(table);
    const Mount* best = nullptr;
    for (auto& mount : table.mounts)
        if (IsInside(absolute, mount->hostRoot) && (!best || mount->hostRoot.size() > best->hostRoot.size()))
            best = mount.get();
    if (!best) {
        // Once added, \Host at "/" contains every path, so later calls never come here again.
        AddMount(table, {kHost, "/", false, false, false});
        best = FindMount(table, kHost);
    }
    // For the "/" root the whole absolute path is kept, slash included. Otherwise the remainder
    // starts with '/' or is empty: "/home/u/doc.txt" under the root "/home/u" leaves "/doc.txt",
    // which becomes "\Storage Card\doc.txt".
    std::string rest = best->hostRoot == "/" ? absolute : absolute.substr(std::min(absolute.size(), best->hostRoot.size()));
    std::u16string device = best->devicePath;
    for (char16_t c : HostNameToWide(rest))
        device += c == u'/' ? u'\\' : c;
    if (best->libraryNames) {
        // Present "libx.so" as "x.dll", as the program's loader expects.
        size_t slash = device.rfind(u'\\');
        std::u16string name = device.substr(slash + 1);
        if (name.size() > 6 && name.compare(0, 3, u"lib") == 0 && name.compare(name.size() - 3, 3, u".so") == 0)
            device = device.substr(0, slash + 1) + name.substr(3, name.size() - 6) + u".dll";
    }
    // The root mount has an empty device path, so its top folder comes out as "" and becomes "\".
    if (device.empty() || device[0] != u'\\')
        device.insert(device.begin(), u'\\');
    while (device.size() > 1 && device.back() == u'\\')
        device.pop_back();
    return device;
}

bool StaysInsideMount(const HostLocation& location)
{
    // Refused without a mount, on a mount that forbids deletion, and for a mount's own top folder.
    if (!location.mount || !location.mount->allowDelete || location.isMountPoint)
        return false;
    // The entry itself may be a link (deleting a link removes only the link); its folder must
    // resolve inside the mount's real folder.
    char parent[PATH_MAX], root[PATH_MAX];
    std::string folder = fs::path(location.hostPath).parent_path().string();
    // Both sides are resolved, so a link in the root's own path does not make a path inside it
    // look outside.
    if (!realpath(folder.c_str(), parent) || !realpath(location.mount->hostRoot.c_str(), root))
        return false;
    return IsInside(parent, root);
}

std::u16string ProgramFolderDevicePath()
{
    return kProgramFolder;
}

const std::string& ProgramFolderHostPath()
{
    auto& table = Table();
    std::lock_guard lock(table.lock);
    EnsureReady(table);
    return table.programHost;
}

#include "platform/registry/registry_store.h"

#include "platform/fs/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

std::string DefaultRegistryPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder = config && *config ? config : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
    return folder + "/nimbalo/registry.txt";
}

bool ReadFile(const std::string& path, std::string* text, int* error)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    char buffer[8192];
    ssize_t n;
    text->clear();
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text->append(buffer, size_t(n));
    *error = n < 0 ? errno : 0;
    close(fd);
    return n == 0;
}

// Holds the lock file while one process reads, changes and replaces the registry file.
class FileLock {
public:
    explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }

private:
    int fd_;
};

}  // namespace

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore store;
    return store;
}

void RegistryStore::EnsurePath()
{
    if (path_.empty())
        UseFile(DefaultRegistryPath());
}

const std::string& RegistryStore::Path()
{
    EnsurePath();
    return path_;
}

void RegistryStore::UseFile(const std::string& path)
{
    if (!path_.empty() && !pending_.empty())
        Flush();
    path_ = path;
    tree_ = {};
    loaded_ = {};
    readOnly_ = false;
    pending_.clear();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    Refresh();
}

RegistryStore::FileStamp RegistryStore::Stamp() const
{
    struct stat info;
    if (stat(path_.c_str(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

void RegistryStore::Refresh()
{
    EnsurePath();
    FileStamp stamp = Stamp();
    if (stamp == loaded_)
        return;
    Reload(stamp);
}

void RegistryStore::Reload(const FileStamp& stamp)
{
    tree_ = {};
    readOnly_ = false;
    loaded_ = stamp;
    std::string text;
    int error = 0;
    if (stamp.size >= 0) {
        if (!ReadFile(path_, &text, &error)) {
            readOnly_ = true;
            std::fprintf(stderr, "nimbalo: cannot read the settings file %s (%s); starting with default settings, "
                                 "and settings will not be saved over it.\n", path_.c_str(), std::strerror(error));
        } else {
            std::string problem;
            if (!ParseRegistryFile(text, &tree_, &problem))
                SetDamagedFileAside(problem);
        }
    }
    ApplyPending();
}

void RegistryStore::SetDamagedFileAside(const std::string& problem)
{
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string aside = path_ + ".damaged-" + stamp;
    for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n)
        aside = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    if (rename(path_.c_str(), aside.c_str()) != 0) {
        readOnly_ = true;
        std::fprintf(stderr, "nimbalo: the settings file %s is damaged (%s) and cannot be set aside (%s); "
                             "starting with default settings, which will not be saved.\n",
                     path_.c_str(), problem.c_str(), std::strerror(errno));
        return;
    }
    loaded_ = {};
    std::fprintf(stderr, "nimbalo: the settings file %s was damaged (%s); it was kept as %s and the program "
                         "starts with default settings.\n", path_.c_str(), problem.c_str(), aside.c_str());
}

void RegistryStore::ApplyPending()
{
    for (const Change& change : pending_) {
        if (change.setsValue)
            tree_.SetValue(change.keyPath, change.value);
        else
            tree_.Create(change.keyPath);
    }
}

void RegistryStore::CreateKey(const std::u16string& path)
{
    if (tree_.Create(path))
        pending_.push_back({path, false, {}});
}

void RegistryStore::SetValue(const std::u16string& keyPath, const RegistryValue& value)
{
    tree_.SetValue(keyPath, value);
    pending_.push_back({keyPath, true, value});
}

bool RegistryStore::Flush()
{
    EnsurePath();
    if (pending_.empty())
        return true;
    FileLock lock(path_ + ".lock");
    Refresh();  // another copy of the program may have written since we read
    if (readOnly_)
        return false;
    if (!WriteAtomically(FormatRegistryFile(tree_)))
        return false;
    pending_.clear();
    loaded_ = Stamp();
    return true;
}

bool RegistryStore::WriteAtomically(const std::string& text)
{
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return ReplaceFileContents(path_, std::span(&bytes, 1), 0600);  // settings are the user's own
}

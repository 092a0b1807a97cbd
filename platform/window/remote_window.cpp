// Finding a running copy of the program. Each top-level window class is published as a local
// socket in the user's runtime folder; FindWindow in another copy connects to it and gets a
// handle that answers IsWindow, PostMessage and SetForegroundWindow. Only the user's own
// processes may connect, and only messages the program allowed are delivered, because numbers
// from another process can never be trusted as pointers.
#include "platform/window/window_internal.h"

#include "platform/display/display_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr uintptr_t kRemoteHandleBase = uintptr_t(0x7E00) << 32;
constexpr int kReplyTimeoutMs = 1000;

// Shared with the listening thread, which runs until the process ends: kept on the heap and
// never destroyed, so the thread can never see it torn down during exit.
struct RemoteState {
    std::mutex lock;
    std::set<UINT> allowed;
    std::vector<std::string> remotePaths;                 // index = remote handle − base
    std::vector<std::pair<std::string, int>> published;  // lower-case class, listening socket
    pid_t listenerProcess = 0;  // a forked child has no listener thread of its own
    std::atomic<HWND> pendingRaise{nullptr};
};

RemoteState& State()
{
    static RemoteState* state = new RemoteState;
    return *state;
}

std::string Lower(const std::u16string& name)
{
    std::string out;
    for (char16_t c : name) {
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        out += (c < 128 && (std::isalnum(int(c)) || c == '_' || c == '-')) ? char(c) : '_';
    }
    return out.substr(0, 60);
}

// The user's private runtime folder, or a private folder made for it.
std::string SocketFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) return runtime;
    const std::string folder = "/tmp/nimbalo-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077)) return {};
    return folder;
}

std::string SocketPath(const std::string& lowerClass)
{
    const std::string folder = SocketFolder();
    return folder.empty() ? std::string() : folder + "/nimbalo-" + lowerClass + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int Connect(const std::string& path)
{
    sockaddr_un address;
    if (!FillAddress(path, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval timeout{kReplyTimeoutMs / 1000, (kReplyTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadLine(int fd, std::string& line)
{
    line.clear();
    char c;
    while (line.size() < 128) {
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) return false;
        if (c == '\n') return true;
        line += c;
    }
    return false;
}

bool WriteAll(int fd, const std::string& text)
{
    return write(fd, text.data(), text.size()) == ssize_t(text.size());
}

std::string Ask(const std::string& path, const std::string& request)
{
    const int fd = Connect(path);
    if (fd < 0) return {};
    std::string reply;
    if (!WriteAll(fd, request + "\n") || !ReadLine(fd, reply)) reply.clear();
    close(fd);
    return reply;
}

HWND LocalWindowOfClass(const std::string& lowerClass)
{
    std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
    for (WindowRecord* w : Desktop()->children)
        if (!w->destroying && w->cls && Lower(w->cls->name) == lowerClass) return w->handle;
    return nullptr;
}

bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// The reply to one request, and what to do once the reply is on its way: a posted message may
// end the program at once, and the asking copy must still hear that it arrived.
std::string Answer(const std::string& lowerClass, const std::string& request, std::function<void()>& afterReply)
{
    const HWND hwnd = LocalWindowOfClass(lowerClass);
    if (!hwnd) return "none";
    if (request == "ping") return "ok";
    if (request == "raise") {
        afterReply = [hwnd] {
            State().pendingRaise = hwnd;
            WakeDisplay();
        };
        return "ok";
    }
    unsigned message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    if (std::sscanf(request.c_str(), "post %u %" SCNu64 " %" SCNd64, &message, &wParam, &lParam) == 3) {
        {
            std::lock_guard<std::mutex> lock(State().lock);
            if (!State().allowed.count(message)) return "refused";
        }
        afterReply = [=] { PostMessage(hwnd, message, WPARAM(wParam), LPARAM(lParam)); };
        return "ok";
    }
    return "bad";
}

void Serve(int listener, const std::string& lowerClass)
{
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    timeval timeout{kReplyTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string request;
    std::function<void()> afterReply;
    if (PeerIsThisUser(fd) && ReadLine(fd, request)) WriteAll(fd, Answer(lowerClass, request, afterReply) + "\n");
    close(fd);
    if (afterReply) afterReply();
}

void ListenLoop()
{
    for (;;) {
        std::vector<std::pair<std::string, int>> published;
        {
            std::lock_guard<std::mutex> lock(State().lock);
            published = State().published;
        }
        std::vector<pollfd> fds;
        for (auto& [name, fd] : published) fds.push_back(pollfd{fd, POLLIN, 0});
        // Look at the list again now and then: classes published later join the poll.
        if (poll(fds.data(), fds.size(), 500) <= 0) continue;
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) Serve(fds[i].fd, published[i].first);
    }
}

int Listen(const std::string& path)
{
    sockaddr_un address;
    if (!FillAddress(path, address)) return -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 8) == 0) return fd;
        const int error = errno;
        close(fd);
        if (error != EADDRINUSE) return -1;
        // A socket left by a copy that has ended is taken over; a live copy keeps its own.
        const int probe = Connect(path);
        if (probe >= 0) {
            close(probe);
            return -1;
        }
        unlink(path.c_str());
    }
    return -1;
}

uintptr_t HandleIndex(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd) - kRemoteHandleBase; }

std::string RemotePath(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(State().lock);
    const uintptr_t index = HandleIndex(hwnd);
    return index < State().remotePaths.size() ? State().remotePaths[index] : std::string();
}

}  // namespace

void PublishTopLevelClass(const std::u16string& className)
{
    const std::string lowerClass = Lower(className);
    {
        std::lock_guard<std::mutex> lock(State().lock);
        for (auto& [name, fd] : State().published)
            if (name == lowerClass) return;
    }
    const int fd = Listen(SocketPath(lowerClass));
    if (fd < 0) return;
    std::lock_guard<std::mutex> lock(State().lock);
    State().published.emplace_back(lowerClass, fd);
    if (State().listenerProcess != getpid()) {
        State().listenerProcess = getpid();
        std::thread(ListenLoop).detach();
    }
}

void ServeRemoteRaise()
{
    const HWND hwnd = State().pendingRaise.exchange(nullptr);
    if (hwnd && IsWindow(hwnd)) SetForegroundWindow(hwnd);
}

bool IsRemoteHandle(HWND hwnd)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
    return value >= kRemoteHandleBase && value < kRemoteHandleBase + (uintptr_t(1) << 24);
}

BOOL IsRemoteWindowAlive(HWND hwnd) { return Ask(RemotePath(hwnd), "ping") == "ok"; }

BOOL PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    char request[96];
    std::snprintf(request, sizeof request, "post %u %" PRIu64 " %" PRId64, message, uint64_t(wParam), int64_t(lParam));
    return Ask(RemotePath(hwnd), request) == "ok";
}

BOOL RaiseRemoteWindow(HWND hwnd) { return Ask(RemotePath(hwnd), "raise") == "ok"; }

void AllowRemoteMessage(UINT message)
{
    std::lock_guard<std::mutex> lock(State().lock);
    State().allowed.insert(message);
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName)
{
    if (!className) return nullptr;
    const std::string lowerClass = Lower(className);
    {
        std::lock_guard<std::recursive_mutex> lock(WindowTableLock());
        for (WindowRecord* w : Desktop()->children)
            if (!w->destroying && w->cls && Lower(w->cls->name) == lowerClass && (!windowName || w->text == windowName))
                return w->handle;
    }
    if (windowName) return nullptr;  // titles of other copies are not asked for
    {
        std::lock_guard<std::mutex> lock(State().lock);
        for (auto& [name, fd] : State().published)
            if (name == lowerClass) return nullptr;  // the socket is ours: no other copy has it
    }
    const std::string path = SocketPath(lowerClass);
    if (Ask(path, "ping") != "ok") return nullptr;
    std::lock_guard<std::mutex> lock(State().lock);
    for (size_t i = 0; i < State().remotePaths.size(); ++i)
        if (State().remotePaths[i] == path) return reinterpret_cast<HWND>(kRemoteHandleBase + i);
    State().remotePaths.push_back(path);
    return reinterpret_cast<HWND>(kRemoteHandleBase + State().remotePaths.size() - 1);
}

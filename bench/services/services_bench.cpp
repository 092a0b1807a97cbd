// How fast the HTTP client reads a clip from a local server compared with curl: the whole file
// in one request, and the streaming pattern of 16 KB range requests on one connection.
#include "platform/net/internet.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFileSize = 6000000;  // just under the streaming limit
constexpr int kBlock = 16384;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int StartServer(pid_t* pid)
{
    int out[2];
    if (pipe(out) != 0)
        return 0;
    *pid = fork();
    if (*pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], 1);
        std::string script = std::string(NIMBALO_SOURCE_DIR) + "/tests/services/range_server.py";
        execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char line[32] = {};
    FILE* in = fdopen(out[0], "r");
    int port = in && std::fgets(line, sizeof line, in) ? std::atoi(line) : 0;
    if (in)
        std::fclose(in);
    return port;
}

std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

double OursWhole(const std::string& url)
{
    auto start = Clock::now();
    HINTERNET session = InternetOpenW(u"Nimbalo", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET file = InternetOpenUrlW(session, Wide(url).c_str(), nullptr, 0, 0, 0);
    std::vector<char> buffer(kBlock);
    DWORD read = 0;
    size_t total = 0;
    while (file && InternetReadFile(file, buffer.data(), kBlock, &read) && read)
        total += read;
    InternetCloseHandle(file);
    InternetCloseHandle(session);
    if (total != size_t(kFileSize))
        std::fprintf(stderr, "short read: %zu\n", total);
    return Seconds(start);
}

double OursRanges(int port, int blocks)
{
    auto start = Clock::now();
    HINTERNET session = InternetOpenW(u"Nimbalo", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(session, u"127.0.0.1", INTERNET_PORT(port), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    std::vector<char> buffer(kBlock);
    std::u16string path = Wide("/file/" + std::to_string(kFileSize));
    for (int b = 0; b < blocks; ++b) {
        HINTERNET request = HttpOpenRequestW(connection, u"GET", path.c_str(), nullptr, nullptr, nullptr, 0, 0);
        std::u16string range = Wide("Range: bytes=" + std::to_string(b * kBlock) + "-" + std::to_string(b * kBlock + kBlock - 1));
        DWORD read = 0;
        if (!HttpSendRequestW(request, range.c_str(), DWORD(-1), nullptr, 0) ||
            !InternetReadFile(request, buffer.data(), kBlock, &read) || read != kBlock)
            std::fprintf(stderr, "block %d failed\n", b);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
    return Seconds(start);
}

double CurlWhole(const std::string& url)
{
    auto start = Clock::now();
    std::string command = "curl -s -o /dev/null " + url;
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "curl failed\n");
    return Seconds(start);
}

// curl's own keep-alive: one invocation fetching every block with its own range.
double CurlRanges(int port, int blocks)
{
    std::string command = "curl -s";
    for (int b = 0; b < blocks; ++b)
        command += " -o /dev/null -H 'Range: bytes=" + std::to_string(b * kBlock) + "-" +
                   std::to_string(b * kBlock + kBlock - 1) + "' http://127.0.0.1:" + std::to_string(port) + "/file/" +
                   std::to_string(kFileSize);
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "curl failed\n");
    return Seconds(start);
}

}  // namespace

int main()
{
    pid_t server = -1;
    int port = StartServer(&server);
    if (!port) {
        std::fprintf(stderr, "no python3 range server\n");
        return 1;
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/file/" + std::to_string(kFileSize);
    constexpr int kBlocks = 64;
    OursWhole(url);  // warm the server's first response
    double oursWhole = OursWhole(url), curlWhole = CurlWhole(url);
    double oursRanges = OursRanges(port, kBlocks), curlRanges = CurlRanges(port, kBlocks);
    std::printf("whole file (%d bytes):  ours %.3f s, curl %.3f s, ratio %.2f\n", kFileSize, oursWhole, curlWhole,
                oursWhole / curlWhole);
    std::printf("%d range requests of 16 KB: ours %.3f s, curl %.3f s, ratio %.2f\n", kBlocks, oursRanges, curlRanges,
                oursRanges / curlRanges);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return 0;
}

#include "platform/net/internet.h"
#include "platform/system/clock.h"

#include "tests/net/loopback_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + i / 256);
    return v;
}

// The python range server, started once for the whole suite.
class RangeServer : public LoopbackServer {
public:
    RangeServer() : LoopbackServer(std::string(NIMBALO_SOURCE_DIR) + "/tests/services/range_server.py") {}
    std::u16string Url(const std::string& path) const { return WideUrl(path); }
};

RangeServer& Server()
{
    static RangeServer server;
    return server;
}

// A port that refuses connections: bound once, then closed.
int ClosedPort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

class InternetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(Server().Port(), 0) << "python3 range server";
        session_ = InternetOpenW(u"Nimbalo", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        ASSERT_NE(session_, nullptr);
    }
    void TearDown() override { InternetCloseHandle(session_); }

    DWORD Status(HINTERNET request)
    {
        DWORD status = 0, length = sizeof status;
        EXPECT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
        return status;
    }
    std::vector<uint8_t> ReadAll(HINTERNET request, DWORD chunk = 1000)
    {
        std::vector<uint8_t> all, part(chunk);
        DWORD read = 0;
        while (InternetReadFile(request, part.data(), chunk, &read) && read)
            all.insert(all.end(), part.begin(), part.begin() + read);
        return all;
    }
    HINTERNET session_ = nullptr;
};

TEST_F(InternetTest, OpenUrlGivesSizeWithoutTheBody)
{
    HINTERNET file = InternetOpenUrlW(session_, Server().Url("/file/40000").c_str(), nullptr, 0, 0x20400200, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Status(file), 200u);
    EXPECT_EQ(InternetSetFilePointer(file, 0, nullptr, 2, 0), 40000u);
    char16_t type[64];
    DWORD length = sizeof type;
    EXPECT_FALSE(HttpQueryInfoW(file, HTTP_QUERY_CONTENT_RANGE, type, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_NOT_FOUND));
    EXPECT_EQ(ReadAll(file), Pattern(40000));
    EXPECT_TRUE(InternetCloseHandle(file));
    EXPECT_FALSE(InternetCloseHandle(file));

    HINTERNET missing = InternetOpenUrlW(session_, Server().Url("/nothing").c_str(), nullptr, 0, 0x24400200, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(Status(missing), 404u);
    InternetCloseHandle(missing);
    EXPECT_EQ(InternetOpenUrlW(session_, u"file:///etc/passwd", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
}

TEST_F(InternetTest, RangeRequestsReturnExactlyTheBytesAsked)
{
    HINTERNET connection = InternetConnectW(session_, u"127.0.0.1", INTERNET_PORT(Server().Port()), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connection, nullptr);
    std::vector<uint8_t> whole = Pattern(40000);
    LPCWSTR accept[] = {u"*/*", nullptr};
    // The last 16 KB block of a 40,000-byte file, then the first, on the same connection.
    for (auto [first, last] : {std::pair{32768, 39999}, std::pair{0, 16383}}) {
        HINTERNET request = HttpOpenRequestW(connection, u"GET", u"/file/40000", nullptr, nullptr, accept, 0, 0);
        ASSERT_NE(request, nullptr);
        std::u16string range = Wide("Range: bytes=" + std::to_string(first) + "-" + std::to_string(last) + "\r\n");
        ASSERT_TRUE(HttpSendRequestW(request, range.c_str(), DWORD(-1), nullptr, 0));
        EXPECT_EQ(Status(request), 206u);
        ContentRange got;
        ASSERT_TRUE(HttpQueryContentRange(request, &got));
        EXPECT_EQ(got.first, uint64_t(first));
        EXPECT_EQ(got.last, uint64_t(last));
        EXPECT_EQ(got.total, 40000u);
        std::vector<uint8_t> block(size_t(last - first + 1));
        DWORD read = 0;
        ASSERT_TRUE(InternetReadFile(request, block.data(), DWORD(block.size()), &read));
        EXPECT_EQ(read, block.size());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), whole.begin() + first));
        ASSERT_TRUE(InternetReadFile(request, block.data(), 1, &read));
        EXPECT_EQ(read, 0u) << "nothing beyond the range";
        InternetCloseHandle(request);
    }
    InternetCloseHandle(connection);
}

TEST_F(InternetTest, ServerIgnoringRangeIsVisibleToTheCaller)
{
    std::u16string range = u"Range: bytes=100-199\r\n";
    HINTERNET file = InternetOpenUrlW(session_, Server().Url("/norange/1000").c_str(), range.c_str(), DWORD(-1), 0, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Status(file), 200u) << "not 206: the caller must not take this body as the range";
    ContentRange got;
    EXPECT_FALSE(HttpQueryContentRange(file, &got));
    InternetCloseHandle(file);
}

TEST_F(InternetTest, RedirectsAreFollowed)
{
    HINTERNET file = InternetOpenUrlW(session_, Server().Url("/redirect/500").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Status(file), 200u);
    EXPECT_EQ(ReadAll(file, 64), Pattern(500));
    InternetCloseHandle(file);
}

TEST_F(InternetTest, RefusedAndDeadServersFailWithinTheirTimeOuts)
{
    DWORD timeout = 500;
    ASSERT_TRUE(InternetSetOptionW(session_, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    ASSERT_TRUE(InternetSetOptionW(session_, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout));

    std::u16string refused = Wide("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x.avi");
    DWORD start = GetTickCount();
    EXPECT_EQ(InternetOpenUrlW(session_, refused.c_str(), nullptr, 0, 0x24400200, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));

    // A server that accepts and never answers.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    listen(listener, 4);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::u16string dead = Wide("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x.avi");
    EXPECT_EQ(InternetOpenUrlW(session_, dead.c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_TIMEOUT));
    close(listener);

    // A server that stops sending in the middle of the body.
    HINTERNET file = InternetOpenUrlW(session_, Server().Url("/stall/5000").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> buffer(5000);
    DWORD read = 0;
    // What arrived is handed over; the wait for the rest then fails.
    ASSERT_TRUE(InternetReadFile(file, buffer.data(), 5000, &read));
    EXPECT_EQ(read, 10u);
    EXPECT_FALSE(InternetReadFile(file, buffer.data(), 5000, &read));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_TIMEOUT));
    InternetCloseHandle(file);
    EXPECT_LT(GetTickCount() - start, 5000u) << "every wait was bounded";
}

TEST(ContentRangeHeader, ParsesAndRejects)
{
    struct Case { const char* text; bool ok; uint64_t first, last, total; };
    const Case cases[] = {
        {"bytes 0-99/1000", true, 0, 99, 1000},
        {"  BYTES 32768-39999/40000\r\n", true, 32768, 39999, 40000},
        {"bytes 5-5/6", true, 5, 5, 6},
        {"bytes 0-99/*", true, 0, 99, 0},
        {"bytes */1000", true, 0, 0, 1000},
        {"bytes 100-99/1000", false, 0, 0, 0},
        {"bytes 0-1000/1000", false, 0, 0, 0},
        {"bytes 0-99", false, 0, 0, 0},
        {"items 0-99/1000", false, 0, 0, 0},
        {"bytes 0-99/1000x", false, 0, 0, 0},
        {"bytes -1-5/10", false, 0, 0, 0},
        {"bytes 99999999999999999999-1/2", false, 0, 0, 0},
        {"bytes */*", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ContentRange range;
        EXPECT_EQ(ParseContentRange(c.text, &range), c.ok) << c.text;
        if (c.ok && range.hasRange) {
            EXPECT_EQ(range.first, c.first) << c.text;
            EXPECT_EQ(range.last, c.last) << c.text;
        }
        if (c.ok && range.totalKnown) {
            EXPECT_EQ(range.total, c.total) << c.text;
        }
    }
}

TEST(Addresses, CrackAndCanonicalise)
{
    LPCWSTR url = u"http://user:pw@Example.com:8080/clips/a%20b.avi?x=1";
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    ASSERT_TRUE(InternetCrackUrlW(url, 0, 0, &parts));
    EXPECT_EQ(parts.nScheme, INTERNET_SCHEME_HTTP);
    EXPECT_EQ(std::u16string(parts.lpszHostName, parts.dwHostNameLength), u"Example.com");
    EXPECT_EQ(parts.nPort, 8080);
    EXPECT_EQ(std::u16string(parts.lpszUrlPath, parts.dwUrlPathLength), u"/clips/a%20b.avi");
    EXPECT_EQ(std::u16string(parts.lpszExtraInfo, parts.dwExtraInfoLength), u"?x=1");
    URL_COMPONENTSW plain{};
    char16_t host[64];
    plain.lpszHostName = host;
    plain.dwHostNameLength = 64;
    ASSERT_TRUE(InternetCrackUrlW(u"https://h.org", 0, 0, &plain));
    EXPECT_EQ(std::u16string(host), u"h.org");
    EXPECT_EQ(plain.nPort, 443);
    for (LPCWSTR bad : {u"no scheme", u"http://h:99999/", u"http://:80/", u"http://h:8a/"})
        EXPECT_FALSE(InternetCrackUrlW(bad, 0, 0, &parts));

    char16_t decoded[260];
    DWORD length = 260;
    ASSERT_TRUE(InternetCanonicalizeUrlW(u"a%20b%C3%A9%zz%4", decoded, &length, ICU_DECODE));
    EXPECT_EQ(std::u16string(decoded), u"a b\u00e9%zz%4");
    length = 2;
    EXPECT_FALSE(InternetCanonicalizeUrlW(u"abc", decoded, &length, ICU_DECODE));
    EXPECT_EQ(length, 4u);
}

}  // namespace

#include "platform/net/internet.h"
#include "platform/net/http_transfer.h"
#include "platform/system/wide_text.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct InternetObject {
    virtual ~InternetObject() = default;
    std::string agent;
    DWORD connectTimeoutMs = kDefaultConnectTimeoutMs;
    DWORD receiveTimeoutMs = kDefaultReceiveTimeoutMs;
    std::shared_ptr<CurlPool> pool;
};

struct Session : InternetObject {};

struct Connection : InternetObject {
    std::string origin;  // "http://host:port"
};

struct Request : InternetObject {
    TransferSettings settings;
    std::unique_ptr<HttpTransfer> transfer;
};

std::mutex tableLock;
std::map<HINTERNET, std::shared_ptr<InternetObject>>& Table()
{
    static std::map<HINTERNET, std::shared_ptr<InternetObject>> objects;
    return objects;
}

HINTERNET Register(std::shared_ptr<InternetObject> object)
{
    HINTERNET handle = reinterpret_cast<HINTERNET>(object.get());
    std::lock_guard lock(tableLock);
    Table()[handle] = std::move(object);
    return handle;
}

template <typename T>
std::shared_ptr<T> Find(HINTERNET handle)
{
    std::lock_guard lock(tableLock);
    auto it = Table().find(handle);
    auto object = it == Table().end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

std::string Narrow(LPCWSTR text, DWORD length = DWORD(-1))
{
    if (!text)
        return {};
    size_t n = length == DWORD(-1) ? WideLength(text) : std::min<size_t>(length, WideLength(text));
    return WideToUtf8(std::u16string_view(text, n));
}

// "A: b\r\nC: d\r\n" into header lines; lines without a colon are dropped.
void AddHeaderLines(const std::string& block, std::vector<std::string>* headers)
{
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = block.size();
        std::string line = block.substr(start, end - start);
        if (line.find(':') != std::string::npos && line.find_first_of("\r\n") == std::string::npos)
            headers->push_back(line);
        start = end + 1;
    }
}

void Inherit(InternetObject& child, const InternetObject& parent)
{
    child.agent = parent.agent;
    child.connectTimeoutMs = parent.connectTimeoutMs;
    child.receiveTimeoutMs = parent.receiveTimeoutMs;
}

BOOL Send(Request& request)
{
    request.settings.agent = request.agent;
    request.settings.connectTimeoutMs = long(request.connectTimeoutMs);
    request.settings.receiveTimeoutMs = long(request.receiveTimeoutMs);
    request.transfer = std::make_unique<HttpTransfer>(request.pool, request.settings);
    long error = request.transfer->Start();
    if (error) {
        request.transfer.reset();
        SetLastError(DWORD(error));
        return FALSE;
    }
    return TRUE;
}

bool IsHttpAddress(const std::string& url)
{
    auto starts = [&](const char* scheme) { return strncasecmp(url.c_str(), scheme, std::strlen(scheme)) == 0; };
    return starts("http://") || starts("https://");
}

BOOL AnswerText(const std::string& text, void* buffer, DWORD* length)
{
    std::u16string wide = Utf8ToWide(text);
    DWORD needed = DWORD((wide.size() + 1) * sizeof(char16_t));
    if (!buffer || *length < needed) {
        *length = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, wide.c_str(), needed);
    *length = needed - sizeof(char16_t);
    return TRUE;
}

// Tests shorten every wait of the sessions opened afterwards through NIMBALO_NET_TIMEOUT_MS,
// so that a server that stalls fails in a moment instead of after the real time-outs.
void ApplyTimeoutOverride(InternetObject& session)
{
    const char* value = std::getenv("NIMBALO_NET_TIMEOUT_MS");
    const unsigned long ms = value ? std::strtoul(value, nullptr, 10) : 0;
    if (ms > 0 && ms <= kDefaultReceiveTimeoutMs)
        session.connectTimeoutMs = session.receiveTimeoutMs = DWORD(ms);
}

}  // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD, LPCWSTR, LPCWSTR, DWORD)
{
    auto session = std::make_shared<Session>();
    session->agent = Narrow(agent);
    ApplyTimeoutOverride(*session);
    session->pool = std::make_shared<CurlPool>();
    if (!session->pool->multi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return Register(session);
}

HINTERNET InternetOpenUrlW(HINTERNET sessionHandle, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD, DWORD_PTR)
{
    auto session = Find<Session>(sessionHandle);
    if (!session)
        return nullptr;
    auto request = std::make_shared<Request>();
    Inherit(*request, *session);
    request->pool = session->pool;
    request->settings.url = Narrow(url);
    if (!IsHttpAddress(request->settings.url)) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    AddHeaderLines(Narrow(headers, headersLength), &request->settings.headers);
    if (!Send(*request))
        return nullptr;
    return Register(request);
}

HINTERNET InternetConnectW(HINTERNET sessionHandle, LPCWSTR server, INTERNET_PORT port, LPCWSTR, LPCWSTR, DWORD service,
                           DWORD flags, DWORD_PTR)
{
    auto session = Find<Session>(sessionHandle);
    if (!session)
        return nullptr;
    std::string host = Narrow(server);
    if (service != INTERNET_SERVICE_HTTP || host.empty() || host.find_first_of("/@ ") != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool secure = (flags & INTERNET_FLAG_SECURE) || port == INTERNET_DEFAULT_HTTPS_PORT;
    if (port == INTERNET_INVALID_PORT_NUMBER)
        port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";  // an IPv6 literal
    auto connection = std::make_shared<Connection>();
    Inherit(*connection, *session);
    connection->pool = std::make_shared<CurlPool>();  // one connection cache per stream
    connection->origin = (secure ? "https://" : "http://") + host + ":" + std::to_string(port);
    return Register(connection);
}

HINTERNET HttpOpenRequestW(HINTERNET connectionHandle, LPCWSTR verb, LPCWSTR object, LPCWSTR, LPCWSTR,
                           LPCWSTR* acceptTypes, DWORD, DWORD_PTR)
{
    auto connection = Find<Connection>(connectionHandle);
    if (!connection)
        return nullptr;
    auto request = std::make_shared<Request>();
    Inherit(*request, *connection);
    request->pool = connection->pool;
    request->settings.verb = verb && *verb ? Narrow(verb) : "GET";
    std::string path = Narrow(object);
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    request->settings.url = connection->origin + path;
    std::string accept;
    for (LPCWSTR* type = acceptTypes; type && *type; ++type)
        accept += (accept.empty() ? "" : ", ") + Narrow(*type);
    if (!accept.empty())
        request->settings.headers.push_back("Accept: " + accept);
    return Register(request);
}

BOOL HttpAddRequestHeadersW(HINTERNET requestHandle, LPCWSTR headers, DWORD length, DWORD)
{
    auto request = Find<Request>(requestHandle);
    if (!request)
        return FALSE;
    AddHeaderLines(Narrow(headers, length), &request->settings.headers);
    return TRUE;
}

BOOL HttpSendRequestW(HINTERNET requestHandle, LPCWSTR headers, DWORD length, void* optional, DWORD optionalLength)
{
    auto request = Find<Request>(requestHandle);
    if (!request)
        return FALSE;
    AddHeaderLines(Narrow(headers, length), &request->settings.headers);
    if (optional && optionalLength)
        request->settings.body.assign(static_cast<const char*>(optional), optionalLength);
    return Send(*request);
}

BOOL HttpQueryInfoW(HINTERNET requestHandle, DWORD infoLevel, void* buffer, DWORD* length, DWORD*)
{
    auto request = Find<Request>(requestHandle);
    if (!request)
        return FALSE;
    if (!request->transfer || !length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const HttpTransfer& transfer = *request->transfer;
    std::string text;
    bool found = true;
    switch (infoLevel & 0xFFFF) {
    case HTTP_QUERY_STATUS_CODE: text = std::to_string(transfer.Status()); break;
    case HTTP_QUERY_STATUS_TEXT: text = transfer.StatusText(); break;
    case HTTP_QUERY_CONTENT_LENGTH: found = transfer.Header("Content-Length", &text); break;
    case HTTP_QUERY_CONTENT_TYPE: found = transfer.Header("Content-Type", &text); break;
    case HTTP_QUERY_ACCEPT_RANGES: found = transfer.Header("Accept-Ranges", &text); break;
    case HTTP_QUERY_CONTENT_RANGE: found = transfer.Header("Content-Range", &text); break;
    case HTTP_QUERY_RAW_HEADERS_CRLF: text = transfer.RawHeaders(); break;
    case HTTP_QUERY_CUSTOM:
        if (!buffer) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        found = transfer.Header(Narrow(static_cast<LPCWSTR>(buffer), *length / sizeof(char16_t)), &text);
        break;
    default:
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (!found) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
        if (!buffer || *length < sizeof(DWORD)) {
            *length = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        DWORD number = DWORD(std::strtoul(text.c_str(), nullptr, 10));
        std::memcpy(buffer, &number, sizeof number);
        *length = sizeof number;
        return TRUE;
    }
    return AnswerText(text, buffer, length);
}

BOOL HttpQueryContentRange(HINTERNET requestHandle, ContentRange* range)
{
    auto request = Find<Request>(requestHandle);
    if (!request)
        return FALSE;
    std::string text;
    if (!request->transfer || !request->transfer->Header("Content-Range", &text)) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (!ParseContentRange(text, range)) {
        SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return FALSE;
    }
    return TRUE;
}

BOOL InternetReadFile(HINTERNET fileHandle, void* buffer, DWORD size, DWORD* read)
{
    if (read)
        *read = 0;
    auto request = Find<Request>(fileHandle);
    if (!request)
        return FALSE;
    if (!request->transfer || !read || (!buffer && size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long error = 0;
    long count = request->transfer->Read(static_cast<uint8_t*>(buffer), size, &error);
    if (count < 0) {
        SetLastError(DWORD(error));
        return FALSE;
    }
    *read = DWORD(count);
    return TRUE;
}

DWORD InternetSetFilePointer(HINTERNET fileHandle, LONG distance, LONG* distanceHigh, DWORD method, DWORD_PTR)
{
    constexpr DWORD kFileEnd = 2;
    constexpr DWORD kInvalid = 0xFFFFFFFF;
    auto request = Find<Request>(fileHandle);
    if (!request)
        return kInvalid;
    std::string text;
    ContentRange range;
    uint64_t size = 0;
    bool known = false;
    if (request->transfer && request->transfer->Header("Content-Range", &text) && ParseContentRange(text, &range) &&
        range.totalKnown) {
        size = range.total;
        known = true;
    } else if (request->transfer && request->transfer->Header("Content-Length", &text) && !text.empty() &&
               text.find_first_not_of("0123456789") == std::string::npos && text.size() < 19) {
        size = std::stoull(text);
        known = true;
    }
    if (method != kFileEnd || distance != 0 || (distanceHigh && *distanceHigh) || !known) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kInvalid;
    }
    if (distanceHigh)
        *distanceHigh = LONG(size >> 32);
    else if (size >= kInvalid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kInvalid;
    }
    return DWORD(size);
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, void* buffer, DWORD length)
{
    std::shared_ptr<InternetObject> object = Find<InternetObject>(handle);
    if (!object)
        return FALSE;
    if (!buffer || length < sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD value;
    std::memcpy(&value, buffer, sizeof value);
    switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: object->connectTimeoutMs = value; return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_SEND_TIMEOUT: object->receiveTimeoutMs = value; return TRUE;
    default: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
    }
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    std::shared_ptr<InternetObject> object;
    {
        std::lock_guard lock(tableLock);
        auto it = Table().find(handle);
        if (it == Table().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        Table().erase(it);
    }
    return TRUE;
}

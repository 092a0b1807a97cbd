// The HTTP client calls the program makes, in the shape the handheld's internet library gives
// them, carried out with libcurl.
//
// Only http:// and https:// are spoken (redirects too). Requests on one connection handle share
// its connections to the server (keep-alive). Every wait is bounded: connecting by the connect
// time-out, and a transfer that makes no progress for the receive time-out fails with
// ERROR_INTERNET_TIMEOUT. Handles may be used from any thread; calls on one connection are
// serialised.
#pragma once

#include "platform/system/last_error.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string_view>

struct HINTERNET__;
using HINTERNET = HINTERNET__*;
using INTERNET_PORT = WORD;
using DWORD_PTR = uintptr_t;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;

constexpr DWORD INTERNET_FLAG_NO_UI = 0x00000200;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
constexpr DWORD INTERNET_FLAG_EXISTING_CONNECT = 0x20000000;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;

constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_SEND_TIMEOUT = 5;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;
constexpr DWORD kDefaultConnectTimeoutMs = 10000;
constexpr DWORD kDefaultReceiveTimeoutMs = 20000;

constexpr DWORD HTTP_QUERY_CONTENT_TYPE = 1;
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_STATUS_TEXT = 20;
constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;
constexpr DWORD HTTP_QUERY_ACCEPT_RANGES = 42;
constexpr DWORD HTTP_QUERY_CUSTOM = 65535;           // the buffer names the header and receives it
constexpr DWORD HTTP_QUERY_CONTENT_RANGE = 0x1001;   // our own: the "Content-Range" header
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000; // answer as a 32-bit number

constexpr DWORD HTTP_ADDREQ_FLAG_ADD = 0x20000000;
constexpr DWORD HTTP_ADDREQ_FLAG_REPLACE = 0x80000000;

constexpr LONG ERROR_HTTP_HEADER_NOT_FOUND = 12150;

// Only the agent is used; direct access is what the program asks for.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
// Sends a GET for the address and returns once the response headers are in (a failed status
// such as 404 is still a handle: query it). `headers` are extra request lines ("Range: ...\r\n");
// a length of (DWORD)-1 means zero-terminated.
HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context);
HINTERNET InternetConnectW(HINTERNET session, LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password,
                           DWORD service, DWORD flags, DWORD_PTR context);
HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR object, LPCWSTR version, LPCWSTR referrer,
                           LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context);
BOOL HttpAddRequestHeadersW(HINTERNET request, LPCWSTR headers, DWORD length, DWORD modifiers);
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD length, void* optional, DWORD optionalLength);
// Text answers are wide strings; `length` is in bytes (the size needed, with the terminating
// zero, after ERROR_INSUFFICIENT_BUFFER).
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* length, DWORD* index);
// Waits until `size` bytes or the end of the body are there; `read` 0 means the end.
BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD size, DWORD* read);
// Only FILE_END with distance 0 is answered: the body's length from its headers (the remote
// file's size), without fetching the body.
DWORD InternetSetFilePointer(HINTERNET file, LONG distance, LONG* distanceHigh, DWORD method, DWORD_PTR context);
// Time-outs in milliseconds on a session (inherited by what it opens afterwards) or a handle.
BOOL InternetSetOptionW(HINTERNET handle, DWORD option, void* buffer, DWORD length);
BOOL InternetCloseHandle(HINTERNET handle);

// ---- Addresses ----

constexpr int INTERNET_SCHEME_UNKNOWN = -1;
constexpr int INTERNET_SCHEME_HTTP = 3;
constexpr int INTERNET_SCHEME_HTTPS = 4;

struct URL_COMPONENTSW {
    DWORD dwStructSize;
    LPWSTR lpszScheme;
    DWORD dwSchemeLength;
    int nScheme;
    LPWSTR lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort;
    LPWSTR lpszUserName;
    DWORD dwUserNameLength;
    LPWSTR lpszPassword;
    DWORD dwPasswordLength;
    LPWSTR lpszUrlPath;
    DWORD dwUrlPathLength;
    LPWSTR lpszExtraInfo;
    DWORD dwExtraInfoLength;
};

constexpr DWORD ICU_DECODE = 0x10000000;
constexpr DWORD ICU_NO_ENCODE = 0x20000000;

// Splits an address. For each part, a non-zero length with a null pointer asks for a pointer
// into `url`; a buffer asks for a copy (its length in characters, including the zero).
BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags, URL_COMPONENTSW* parts);
// With ICU_DECODE, %-escapes are decoded (as UTF-8). `length` in characters, in and out.
BOOL InternetCanonicalizeUrlW(LPCWSTR url, LPWSTR buffer, DWORD* length, DWORD flags);

// ---- Content-Range ----

struct ContentRange {
    bool hasRange = false;   // false for "bytes */total"
    uint64_t first = 0;
    uint64_t last = 0;       // inclusive
    bool totalKnown = false; // false for "bytes a-b/*"
    uint64_t total = 0;
};

// Parses a "Content-Range: bytes a-b/total" value; false when malformed or inconsistent
// (last before first, or a range outside the total).
bool ParseContentRange(std::string_view value, ContentRange* range);
// The response's Content-Range, parsed; false when absent or malformed.
BOOL HttpQueryContentRange(HINTERNET request, ContentRange* range);

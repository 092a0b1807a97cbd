/*
 * Implements RemoteFile with WinINet. Open connects and requests block 0 alone; that answer fixes
 * the size and validator and creates the buffer and the block map. Later reads go Read →
 * FetchBlocks → FetchRun → Request → CheckAnswer, each run skipping blocks already marked and
 * asking for the rest in a single range request under connectionLock_. A block's bytes are written
 * into the buffer before it is marked under mapLock_. Failures are recorded through Fail, which
 * keeps the first one, except that a later Changed replaces it.
 */
#include "net/remote_file.h"

#include "platform/system/wide_text.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace {

constexpr const char16_t* kAgent = u"Nimbalo";
// NO_UI suppresses WinINet dialogs, KEEP_CONNECTION lets runs reuse one connection, and RELOAD
// bypasses the cache so every answer comes from the server.
constexpr DWORD kRequestFlags = INTERNET_FLAG_NO_UI | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_RELOAD;
constexpr DWORD kStatusPartial = 206;
constexpr DWORD kStatusOk = 200;
constexpr DWORD kHeaderChars = 256;
// How long one run may hold the connection, and the fewest blocks it asks for on a slow link.
constexpr int64_t kRunMicroseconds = 150000;
constexpr int64_t kFewestRunBlocks = 4;

// A response header by name, or empty.
std::string HeaderValue(HINTERNET request, const char16_t* name)
{
    char16_t buffer[kHeaderChars] = {};  // holds the name, zero-terminated, then the answer
    std::copy_n(name, std::char_traits<char16_t>::length(name), buffer);
    // The size is given in bytes; on success it holds the value's length in bytes, which is then
    // turned into characters.
    DWORD length = sizeof buffer;
    if (!HttpQueryInfoW(request, HTTP_QUERY_CUSTOM, buffer, &length, nullptr)) return {};
    return WideToUtf8(std::u16string_view(buffer, length / sizeof(char16_t)));
}

struct CloseInternet {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using RequestHandle = std::unique_ptr<HINTERNET__, CloseInternet>;

}  // namespace

std::shared_ptr<RemoteFile> RemoteFile::Open(const std::string& address, Failure& failure, RemoteTimeouts timeouts)
{
    // With nothrow new, a failed allocation is reported as Unreachable instead of throwing.
    std::shared_ptr<RemoteFile> file(new (std::nothrow) RemoteFile());
    if (!file) {
        failure = Failure::Unreachable;
        return nullptr;
    }
    // Request(0, 0) is sent while the size is still 0, so it asks for "bytes=0-16383" unclipped;
    // its answer sets the size.
    if (!file->Connect(address, timeouts) || !file->Request(0, 0)) {
        failure = file->LastFailure();
        return nullptr;
    }
    failure = Failure::None;
    return file;
}

RemoteFile::~RemoteFile()
{
    if (connection_) InternetCloseHandle(connection_);
    if (internet_) InternetCloseHandle(internet_);
}

bool RemoteFile::Connect(const std::string& address, RemoteTimeouts timeouts)
{
    address_ = address;
    const std::u16string wide = Utf8ToWide(address);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;  // pointers into `wide`
    // Only plain http is accepted; https or any other scheme fails as Address.
    if (!InternetCrackUrlW(wide.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTP || !parts.dwHostNameLength)
        return Fail(Failure::Address);
    const std::u16string host(parts.lpszHostName, parts.dwHostNameLength);
    path_.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    // A query string stays part of the path that every request sends.
    if (parts.lpszExtraInfo) path_.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    internet_ = InternetOpenW(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!internet_) return Fail(Failure::Unreachable);
    if (timeouts.connectMs) InternetSetOptionW(internet_, INTERNET_OPTION_CONNECT_TIMEOUT, &timeouts.connectMs, sizeof(DWORD));
    if (timeouts.receiveMs) InternetSetOptionW(internet_, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeouts.receiveMs, sizeof(DWORD));
    connection_ = InternetConnectW(internet_, host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    return connection_ || Fail(Failure::Unreachable);
}

bool RemoteFile::Fail(Failure failure)
{
    // The first failure is kept, except that a file found changed is always said so.
    Failure none = Failure::None;
    // compare_exchange stores only over None. Unreachable then Changed ends as Changed; Changed
    // then BadAnswer stays Changed.
    if (!failure_.compare_exchange_strong(none, failure) && failure == Failure::Changed) failure_.store(failure);
    return false;
}

bool RemoteFile::HasBlock(int64_t block) const
{
    std::lock_guard<std::mutex> lock(mapLock_);
    // An index outside the map counts as missing, and so does every block before the map is
    // allocated.
    return block >= 0 && block < int64_t(map_.size()) && map_[size_t(block)];
}

bool RemoteFile::CheckAnswer(HINTERNET request, int64_t first, int64_t last)
{
    DWORD status = 0, size = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return Fail(Failure::Unreachable);
    std::string validator = HeaderValue(request, u"ETag");
    if (validator.empty()) validator = HeaderValue(request, u"Last-Modified");
    int64_t total = 0;
    if (status == kStatusPartial) {
        ContentRange range;
        if (!HttpQueryContentRange(request, &range) || !range.hasRange || !range.totalKnown) return Fail(Failure::BadAnswer);
        if (range.total >= uint64_t(kSizeLimit) || range.total == 0) return Fail(Failure::Size);
        total = int64_t(range.total);
        // The answer must be exactly the range asked for: blocks 1 … 1 of a 20000-byte file ask
        // for 16384-32767, and only a Content-Range of 16384-19999 passes.
        if (int64_t(range.first) != first || int64_t(range.last) != std::min(last, total - 1)) return Fail(Failure::BadAnswer);
    } else if (status == kStatusOk) {
        // The whole file: acceptable only when it is one block, asked for from its start.
        DWORD whole = 0;
        size = sizeof whole;
        if (first != 0 || !HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &whole, &size, nullptr))
            return Fail(Failure::NoRanges);
        if (whole == 0) return Fail(Failure::Size);
        // A whole body longer than one block is reported as NoRanges while the size is still
        // unknown, and as Changed once it is known.
        if (whole > uint64_t(kBlockBytes)) return Fail(size_ ? Failure::Changed : Failure::NoRanges);
        total = whole;
    } else {
        return Fail(Failure::Unreachable);
    }
    // Only the first answer fixes size and validator; every later answer must match both, or the
    // file is taken as Changed.
    if (size_ == 0) {
        size_ = total;
        validator_ = validator;
        return Allocate();
    }
    return (total == size_ && validator == validator_) || Fail(Failure::Changed);
}

bool RemoteFile::Allocate()
{
    std::lock_guard<std::mutex> lock(mapLock_);
    if (!buffer_.Allocate(size_t(size_))) return Fail(Failure::Unreachable);
    map_.assign(size_t(BlockCount()), false);
    return true;
}

bool RemoteFile::Request(int64_t firstBlock, int64_t lastBlock)
{
    // Blocks 2 … 3 give bytes 32768-65535, clipped to the file's end once the size is known.
    const int64_t first = firstBlock * kBlockBytes, last = (lastBlock + 1) * kBlockBytes - 1;
    LPCWSTR accept[] = {u"*/*", nullptr};
    RequestHandle request(HttpOpenRequestW(connection_, u"GET", path_.c_str(), nullptr, nullptr, accept, kRequestFlags, 0));
    if (!request) return Fail(Failure::Unreachable);
    const std::u16string range = Utf8ToWide("Range: bytes=" + std::to_string(first) + "-" + std::to_string(std::min(last, size_ ? size_ - 1 : last)) + "\r\n");
    if (!HttpSendRequestW(request.get(), range.c_str(), DWORD(-1), nullptr, 0)) return Fail(Failure::Unreachable);
    if (!CheckAnswer(request.get(), first, last)) return false;
    // Only this thread writes blocks outside the map, and nobody reads them, so the body goes
    // straight into the buffer; a block joins the map once its last byte is in.
    const int64_t end = std::min(last + 1, size_);
    int64_t block = firstBlock;
    for (int64_t at = first; at < end;) {
        DWORD read = 0;
        // Each call asks for everything still due and may return less; `read` tells how much
        // arrived.
        const bool received = InternetReadFile(request.get(), buffer_.Data() + at, DWORD(end - at), &read);
        at += read;
        // Each block whose last byte (or the file's end) has been reached is marked before a
        // failure is checked, so blocks that arrived whole stay. With at = 20000, block 1 ends at
        // min(32768, 20000), which is reached, so it is marked.
        for (; block <= lastBlock && std::min((block + 1) * kBlockBytes, end) <= at; ++block) Mark(block);
        if (!received) return Fail(Failure::Unreachable);
        // Success with zero bytes means the body ended before `end`.
        if (read == 0) return Fail(Failure::BadAnswer);  // the body ended short
    }
    return true;
}

void RemoteFile::Mark(int64_t block)
{
    std::lock_guard<std::mutex> lock(mapLock_);
    map_[size_t(block)] = true;
}

bool RemoteFile::FetchRun(int64_t first, int64_t last, int64_t& next)
{
    next = last + 1;
    // Blocks already here are read without waiting for the connection.
    while (first <= last && HasBlock(first)) ++first;
    if (first > last) return true;
    // Once the file is known to have changed, no further requests are sent; the failure already
    // stored stays.
    if (LastFailure() == Failure::Changed) return false;
    std::lock_guard<std::mutex> lock(connectionLock_);
    while (first <= last && HasBlock(first)) ++first;  // the other thread may have brought them meanwhile
    if (first > last) return true;
    int64_t end = first;
    while (end < last && end - first + 1 < runBlocks_ && !HasBlock(end + 1)) ++end;
    next = end + 1;
    const auto start = std::chrono::steady_clock::now();
    if (!Request(first, end)) return false;
    // The next run takes about as long as the one the connection allows, at this run's speed.
    const int64_t took = std::max<int64_t>(
        1, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    // Eight blocks that took 300000 µs give 8 × 150000 / 300000 = 4 for the next run, and eight in
    // 50000 µs give 24; the result never falls below kFewestRunBlocks.
    runBlocks_ = std::clamp<int64_t>((end - first + 1) * kRunMicroseconds / took, kFewestRunBlocks, BlockCount());
    return true;
}

bool RemoteFile::FetchBlocks(int64_t first, int64_t last)
{
    // Before the size is known, BlockCount is 0, so every range is refused.
    if (first < 0 || last >= BlockCount() || first > last) return false;
    while (first <= last)
        if (!FetchRun(first, last, first)) return false;
    return true;
}

bool RemoteFile::Read(int64_t offset, void* destination, size_t length)
{
    // The length is compared with the bytes left rather than added to the offset, so the sum
    // cannot overflow; a zero-length read at the very end is allowed.
    if (offset < 0 || offset > size_ || int64_t(length) > size_ - offset) return false;
    if (length == 0) return true;
    // Offset 16000 with length 1000 covers bytes 16000 … 16999, which is blocks 0 … 1.
    if (!FetchBlocks(offset / kBlockBytes, (offset + int64_t(length) - 1) / kBlockBytes)) return false;
    // Blocks in the map never change again, so their bytes are read without the lock.
    std::memcpy(destination, buffer_.Data() + offset, length);
    return true;
}

#include "platform/net/http_transfer.h"
#include "platform/system/last_error.h"

#include <algorithm>
#include <cctype>

namespace {

// Large reads from the socket: fewer calls for a long body on a fast link.
constexpr long kReceiveBufferBytes = 256 * 1024;
constexpr long kMaximumRedirects = 5;
constexpr int kPollMilliseconds = 20;

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

void EnsureCurl()
{
    static bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

}  // namespace

CurlPool::CurlPool()
{
    EnsureCurl();
    multi = curl_multi_init();
}

CurlPool::~CurlPool()
{
    curl_multi_cleanup(multi);
}

long LastErrorForCurl(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return 0;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

HttpTransfer::HttpTransfer(std::shared_ptr<CurlPool> pool, TransferSettings settings)
    : pool_(std::move(pool)), settings_(std::move(settings))
{
}

HttpTransfer::~HttpTransfer()
{
    std::lock_guard lock(pool_->lock);
    Detach();
    if (easy_)
        curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

void HttpTransfer::Detach()
{
    if (attached_)
        curl_multi_remove_handle(pool_->multi, easy_);
    attached_ = false;
}

long HttpTransfer::Start()
{
    {
        std::lock_guard lock(pool_->lock);
        easy_ = curl_easy_init();
        if (!easy_)
            return ERROR_NOT_ENOUGH_MEMORY;
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy_, CURLOPT_URL, settings_.url.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaximumRedirects);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        curl_easy_setopt(easy_, CURLOPT_PROXY, "");  // direct access, whatever the environment says
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, settings_.agent.c_str());
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        if (settings_.verb == "HEAD")
            curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
        else if (settings_.verb == "POST" || !settings_.body.empty()) {
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, long(settings_.body.size()));
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, settings_.body.c_str());
        }
        if (settings_.verb != "GET" && settings_.verb != "HEAD" && settings_.verb != "POST")
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, settings_.verb.c_str());
        for (const std::string& header : settings_.headers)
            headerList_ = curl_slist_append(headerList_, header.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
        if (curl_multi_add_handle(pool_->multi, easy_) != CURLM_OK)
            return ERROR_INTERNET_CONNECTION_ABORTED;
        attached_ = true;
        lastProgress_ = std::chrono::steady_clock::now();
    }
    long error = Pump([this] { return headersDone_; });
    if (error == 0 && !headersDone_)
        error = finished_ ? LastErrorForCurl(result_ == CURLE_OK ? CURLE_WEIRD_SERVER_REPLY : result_)
                          : ERROR_INTERNET_CONNECTION_ABORTED;
    return error;
}

long HttpTransfer::Read(uint8_t* out, size_t size, long* error)
{
    {
        std::lock_guard lock(pool_->lock);
        const size_t buffered = TakeBuffered(out, size);
        // The rest goes straight from the connection into the caller's memory.
        target_ = out + buffered;
        targetRoom_ = size - buffered;
        Resume();
    }
    *error = Pump([this] { return targetRoom_ == 0; });
    std::lock_guard lock(pool_->lock);
    const size_t count = size - targetRoom_;
    target_ = nullptr;
    targetRoom_ = 0;
    if (count == 0 && *error)
        return -1;
    if (count == 0 && finished_ && result_ != CURLE_OK) {
        *error = LastErrorForCurl(result_);
        return -1;
    }
    *error = 0;
    return long(count);
}

void HttpTransfer::Resume()
{
    if (!paused_ || targetRoom_ == 0) return;
    paused_ = false;
    lastProgress_ = std::chrono::steady_clock::now();  // the wait for the server starts now
    curl_easy_pause(easy_, CURLPAUSE_CONT);            // may hand over the held-back bytes at once
}

size_t HttpTransfer::TakeBuffered(uint8_t* out, size_t size)
{
    const size_t count = std::min(size, Buffered());
    std::copy_n(body_.begin() + long(bodyRead_), count, out);
    bodyRead_ += count;
    // The buffer keeps its capacity: a body streamed through it costs no allocation per piece.
    if (bodyRead_ == body_.size()) {
        body_.clear();
        bodyRead_ = 0;
    } else if (bodyRead_ >= body_.size() / 2) {
        body_.erase(body_.begin(), body_.begin() + long(bodyRead_));
        bodyRead_ = 0;
    }
    return count;
}

template <typename Ready>
long HttpTransfer::Pump(Ready ready)
{
    using namespace std::chrono;
    for (;;) {
        std::lock_guard lock(pool_->lock);
        if (ready() || finished_ || paused_)
            return 0;
        int running = 0;
        curl_multi_perform(pool_->multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(pool_->multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Another request of the same pool may have ended: hand it its result.
            char* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            if (auto* target = reinterpret_cast<HttpTransfer*>(owner)) {
                target->finished_ = true;
                target->result_ = message->data.result;
                target->headersDone_ = target->headersDone_ || message->data.result == CURLE_OK;
            }
        }
        if (ready() || finished_)
            return 0;
        if (steady_clock::now() - lastProgress_ > milliseconds(settings_.receiveTimeoutMs)) {
            Detach();
            finished_ = true;
            result_ = CURLE_OPERATION_TIMEDOUT;
            return ERROR_INTERNET_TIMEOUT;
        }
        curl_multi_poll(pool_->multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->lastProgress_ = std::chrono::steady_clock::now();
    transfer->HeaderLine(std::string(data, size * count));
    return size * count;
}

void HttpTransfer::HeaderLine(std::string line)
{
    line = Trimmed(std::move(line));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response begins (after a redirect or an interim 100): forget the last one.
        responseHeaders_.clear();
        size_t space = line.find(' ');
        status_ = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
        size_t text = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
        statusText_ = text == std::string::npos ? std::string() : line.substr(text + 1);
        return;
    }
    if (line.empty()) {
        std::string location;
        bool redirect = status_ >= 300 && status_ < 400 && Header("Location", &location);
        if (status_ >= 200 && !redirect)
            headersDone_ = true;
        return;
    }
    size_t colon = line.find(':');
    if (colon != std::string::npos)
        responseHeaders_.emplace_back(line.substr(0, colon), Trimmed(line.substr(colon + 1)));
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->headersDone_ = true;
    // While no read waits, the body stays with the server (the transfer is paused and resumed
    // by the next read), so it never piles up in memory.
    if (transfer->targetRoom_ == 0) {
        transfer->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    transfer->lastProgress_ = std::chrono::steady_clock::now();
    const size_t length = size * count;
    const size_t direct = std::min(length, transfer->targetRoom_);
    std::copy_n(data, direct, transfer->target_);
    transfer->target_ += direct;
    transfer->targetRoom_ -= direct;
    transfer->body_.insert(transfer->body_.end(), data + direct, data + length);  // the piece beyond the read
    return length;
}

bool HttpTransfer::Header(const std::string& name, std::string* value) const
{
    for (const auto& [key, text] : responseHeaders_)
        if (EqualIgnoringCase(key, name)) {
            *value = text;
            return true;
        }
    return false;
}

std::string HttpTransfer::RawHeaders() const
{
    std::string out = "HTTP/1.1 " + std::to_string(status_) + " " + statusText_ + "\r\n";
    for (const auto& [key, text] : responseHeaders_)
        out += key + ": " + text + "\r\n";
    return out + "\r\n";
}

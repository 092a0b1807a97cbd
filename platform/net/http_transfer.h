// One HTTP request carried out by libcurl, driven from the caller's thread: the response's
// headers and body arrive while the caller waits for them, never in the background.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The curl multi handle that requests opened through one session or connection share, so they
// reuse its connections to the server.
struct CurlPool {
    CurlPool();
    ~CurlPool();
    std::mutex lock;
    CURLM* multi = nullptr;
};

struct TransferSettings {
    std::string url;
    std::string verb = "GET";
    std::string agent;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    long connectTimeoutMs = 0;
    long receiveTimeoutMs = 0;
};

class HttpTransfer {
public:
    HttpTransfer(std::shared_ptr<CurlPool> pool, TransferSettings settings);
    ~HttpTransfer();

    // Starts the request and waits for the final response's headers. 0 or a last-error code.
    long Start();
    // Waits until `size` body bytes are buffered or the body ended; moves up to `size` out.
    // Returns the count (0 at the end) or -1 with the last-error code in `error`.
    long Read(uint8_t* out, size_t size, long* error);

    long Status() const { return status_; }
    const std::string& StatusText() const { return statusText_; }
    // The value of the first response header of that name (ignoring case); false if absent.
    bool Header(const std::string& name, std::string* value) const;
    std::string RawHeaders() const;

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    void HeaderLine(std::string line);
    // Drives the pool until `ready` is true, the transfer ended or it stalled too long.
    template <typename Ready>
    long Pump(Ready ready);
    void Detach();
    size_t Buffered() const { return body_.size() - bodyRead_; }

    std::shared_ptr<CurlPool> pool_;
    TransferSettings settings_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    bool attached_ = false;
    bool finished_ = false;
    CURLcode result_ = CURLE_OK;
    bool paused_ = false;

    long status_ = 0;
    std::string statusText_;
    bool headersDone_ = false;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    std::vector<uint8_t> body_;  // received; the part before bodyRead_ is consumed
    size_t bodyRead_ = 0;
    std::chrono::steady_clock::time_point lastProgress_;
};

long LastErrorForCurl(CURLcode code);

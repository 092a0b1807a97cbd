// One HTTP request carried out by libcurl, driven from the caller's thread: the response's
// headers and body arrive while the caller waits for them, never in the background. Body bytes
// go straight into the waiting reader's memory; only the rest of a piece that overflows it is
// buffered, and while no read waits the transfer is paused.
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
    // Moves up to `size` buffered body bytes out; the count.
    size_t TakeBuffered(uint8_t* out, size_t size);
    // Lets a paused transfer go on when a read waits for more than the buffer holds.
    void Resume();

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
    uint8_t* target_ = nullptr;  // where a waiting Read wants the next body bytes
    size_t targetRoom_ = 0;
    std::chrono::steady_clock::time_point lastProgress_;
};

long LastErrorForCurl(CURLcode code);

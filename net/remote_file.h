// A clip file on a web server, read in 16 KB blocks with HTTP range requests into memory that
// holds the whole file, so each block is fetched once however often the clip is played. Missing
// neighbours are asked for together, a run of blocks in one request on the kept-alive connection:
// a server's time to answer a request can be many times the time its bytes take.
//
// A block counts only when the server answers it exactly: 206 with a Content-Range naming the
// run it was asked in and the file's total size (a plain 200 only for a file of one block), and
// the same validator (ETag, else Last-Modified) as the first answer. Anything else fails the
// read, and a file that changed on the server fails every later read too, so bytes of another
// range or another version never reach a decoder. Of a run cut short, the blocks that arrived
// whole count.
//
// Two threads use a file: the background download and the user-interface thread, which
// fetches what it needs and the download has not brought yet. Requests on the one connection
// are serialised by one lock; the block map by another, held only briefly, so a reader never
// waits for a download to check what is there. A run is sized from the speed of the one before
// so that it holds the connection for a short while only: the other thread, needing a block
// elsewhere, never waits long.
#pragma once

#include "platform/net/internet.h"
#include "platform/system/committed_memory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// How long a stream waits to connect, and for a request that makes no progress; 0 keeps the
// internet session's own.
struct RemoteTimeouts {
    DWORD connectMs = 0;
    DWORD receiveMs = 0;
};

class RemoteFile {
public:
    static constexpr int64_t kBlockBytes = 16384;
    // The whole file is held in memory: larger files are refused.
    static constexpr int64_t kSizeLimit = 6553600;
    // Blocks asked for in the first run, before the connection's speed is known (1 MB).
    static constexpr int64_t kFirstRunBlocks = 64;

    enum class Failure {
        None,
        Address,      // not an http:// address
        Unreachable,  // no connection, a time-out, or an error status
        Size,         // empty, or at or above the size limit
        NoRanges,     // the server does not answer range requests
        BadAnswer,    // a block answered with another range, size or a short body
        Changed,      // the file changed on the server while it was read
    };

    // Connects and fetches the first block, which gives the file's size. Null, with the reason
    // in `failure`, when the file cannot be streamed.
    static std::shared_ptr<RemoteFile> Open(const std::string& address, Failure& failure,
                                            RemoteTimeouts timeouts = RemoteTimeouts());
    ~RemoteFile();
    RemoteFile(const RemoteFile&) = delete;
    RemoteFile& operator=(const RemoteFile&) = delete;

    const std::string& Address() const { return address_; }
    int64_t Size() const { return size_; }
    int64_t BlockCount() const { return (size_ + kBlockBytes - 1) / kBlockBytes; }
    bool HasBlock(int64_t block) const;
    // Fetches the blocks first … last that are not there yet, each run of missing neighbours in
    // one request. False when one of them cannot be had (the blocks that arrived whole before
    // the failure stay).
    bool FetchBlocks(int64_t first, int64_t last);
    // Fetches one run: the missing blocks from the first one at or after `first` up to `last`,
    // a block already there, or as many as the connection brings in a short while. `next` is
    // the block after the run.
    bool FetchRun(int64_t first, int64_t last, int64_t& next);
    // Copies length bytes at offset, fetching the blocks that are missing; false (nothing
    // copied) when one cannot be had or the range lies outside the file.
    bool Read(int64_t offset, void* destination, size_t length);
    // The first failure met, which stays: Failure::None while every read succeeded.
    Failure LastFailure() const { return failure_.load(); }

private:
    RemoteFile() = default;
    bool Connect(const std::string& address, RemoteTimeouts timeouts);
    // Sends a range request for the blocks [first, last] and checks the answer, then reads its
    // body into the buffer, marking each block as its last byte arrives. The first call learns
    // the size and validator and makes the buffer.
    bool Request(int64_t first, int64_t last);
    bool CheckAnswer(HINTERNET request, int64_t first, int64_t last);
    bool Allocate();
    void Mark(int64_t block);
    bool Fail(Failure failure);

    std::string address_;
    std::u16string path_;
    HINTERNET internet_ = nullptr;
    HINTERNET connection_ = nullptr;
    int64_t size_ = 0;  // 0 until the first answer
    std::string validator_;
    CommittedMemory buffer_;

    std::mutex connectionLock_;  // one request at a time on the connection
    int64_t runBlocks_ = kFirstRunBlocks;  // under connectionLock_
    mutable std::mutex mapLock_;
    std::vector<bool> map_;      // one entry per block: in the buffer
    std::atomic<Failure> failure_{Failure::None};
};

// The background download of a streamed clip: the blocks of its frames and sound, fetched in
// playback order one group at a time. A group's frames count as downloaded only once every
// block of the group is in the file's buffer, so the player never decodes a frame whose bytes
// are still on their way. Progress and the downloaded-frame count are atomic values the player
// reads without a lock.
//
// One preload runs in the program at a time: starting one stops the one before (whose clip
// then fetches what it still needs itself). Stopping clears the running mark and waits for the
// worker; a worker stuck in a stalled request is left to end on its own, holding its own
// references, so it never touches freed memory.
#pragma once

#include "framework/worker_thread.h"
#include "net/remote_file.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct PreloadGroup {
    std::vector<int64_t> blocks;  // in the order they are fetched
    uint32_t frames = 0;          // frames the group completes
};

class ClipPreload {
public:
    static constexpr int32_t kProgressFinished = 120;
    static constexpr int32_t kProgressHidden = 255;

    // Starts fetching `groups` of `file` in the background, after stopping any other preload.
    // Null when no worker could be started.
    static std::shared_ptr<ClipPreload> Start(std::shared_ptr<RemoteFile> file, std::vector<PreloadGroup> groups);
    ~ClipPreload();
    ClipPreload(const ClipPreload&) = delete;
    ClipPreload& operator=(const ClipPreload&) = delete;

    void Stop();
    // Frames complete from the clip's start; -1 before the first group is complete.
    int32_t DownloadedFrames() const;
    // 0 … 100 while downloading, kProgressFinished once done, kProgressHidden after a stop or a
    // failure.
    int32_t ProgressPercent() const;
    // Whether the worker is still bringing blocks (false once finished, stopped or failed).
    bool Running() const;

    struct Job;

private:
    ClipPreload() = default;

    std::shared_ptr<Job> job_;
    WorkerThread worker_;
};

#include "net/clip_preload.h"

#include <algorithm>
#include <mutex>
#include <new>

struct ClipPreload::Job {
    std::shared_ptr<RemoteFile> file;
    std::vector<PreloadGroup> groups;
    std::atomic<int32_t> downloaded{-1};
    std::atomic<int32_t> percent{0};
    std::atomic<bool> running{true};
};

namespace {

std::mutex& CurrentLock()
{
    static std::mutex lock;
    return lock;
}

// The preload running now, program-wide.
std::weak_ptr<ClipPreload>& Current()
{
    static std::weak_ptr<ClipPreload> current;
    return current;
}

// The length of the stretch of neighbouring blocks that starts at blocks[at].
size_t StretchLength(const std::vector<int64_t>& blocks, size_t at)
{
    size_t length = 1;
    while (at + length < blocks.size() && blocks[at + length] == blocks[at] + int64_t(length)) ++length;
    return length;
}

uint32_t RunJob(void* argument)
{
    // The worker owns its reference to the job, so an abandoned worker keeps what it uses.
    const std::shared_ptr<ClipPreload::Job> job(std::move(*static_cast<std::shared_ptr<ClipPreload::Job>*>(argument)));
    delete static_cast<std::shared_ptr<ClipPreload::Job>*>(argument);
    size_t total = 0, done = 0;
    for (const PreloadGroup& group : job->groups) total += group.blocks.size();
    int32_t frames = 0;
    for (const PreloadGroup& group : job->groups) {
        // A group's frames count only once all of it is in, so its blocks may come in file
        // order, neighbours together.
        std::vector<int64_t> blocks = group.blocks;
        std::sort(blocks.begin(), blocks.end());
        for (size_t at = 0; at < blocks.size();) {
            const size_t stretch = StretchLength(blocks, at);
            const int64_t last = blocks[at] + int64_t(stretch) - 1;
            // Run by run, so that a stop is seen between two requests.
            for (int64_t next = blocks[at]; next <= last;) {
                const int64_t first = next;
                if (WorkerThread::StopRequested() || !job->running.load() || !job->file->FetchRun(first, last, next)) {
                    job->percent.store(ClipPreload::kProgressHidden);
                    job->running.store(false);
                    return 1;
                }
                done += size_t(next - first);
                job->percent.store(int32_t(done * 100 / total));
            }
            at += stretch;
        }
        frames += int32_t(group.frames);
        job->downloaded.store(frames);
    }
    job->percent.store(ClipPreload::kProgressFinished);
    job->running.store(false);
    return 0;
}

}  // namespace

std::shared_ptr<ClipPreload> ClipPreload::Start(std::shared_ptr<RemoteFile> file, std::vector<PreloadGroup> groups)
{
    std::lock_guard<std::mutex> lock(CurrentLock());
    if (std::shared_ptr<ClipPreload> previous = Current().lock()) previous->Stop();
    std::shared_ptr<ClipPreload> preload(new (std::nothrow) ClipPreload());
    if (!preload) return nullptr;
    preload->job_ = std::make_shared<Job>();
    preload->job_->file = std::move(file);
    preload->job_->groups = std::move(groups);
    auto* argument = new std::shared_ptr<Job>(preload->job_);
    if (!preload->worker_.Start(RunJob, argument)) {
        delete argument;
        return nullptr;
    }
    Current() = preload;
    return preload;
}

ClipPreload::~ClipPreload() { Stop(); }

void ClipPreload::Stop()
{
    if (!job_) return;
    job_->running.store(false);
    worker_.Stop();
    if (job_->percent.load() != kProgressFinished) job_->percent.store(kProgressHidden);
}

int32_t ClipPreload::DownloadedFrames() const { return job_ ? job_->downloaded.load() : -1; }
int32_t ClipPreload::ProgressPercent() const { return job_ ? job_->percent.load() : kProgressHidden; }
bool ClipPreload::Running() const { return job_ && job_->running.load(); }

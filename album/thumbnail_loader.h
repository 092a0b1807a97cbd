// Decodes the entries of the image list: in the background on one worker thread (visible cells
// first, the user's choice before everything), or synchronously on the calling thread. Each
// decoded entry gets its thumbnail and, unless memory is short or the user asked otherwise,
// keeps its decoded image. Only one load runs at a time: the codec library holds process-wide
// state.
//
// The worker's lock guards the list: its array and every entry's fields. The loader decodes
// outside the lock, then finds its entry again and writes back only the fields it owns (state,
// error, cached image, thumbnail, format detail, the recorded size and depth, and the view state
// of an entry never shown), so changes the user made meanwhile are kept.
#pragma once

#include "album/image_list.h"
#include "framework/worker_thread.h"
#include "platform/win_types.h"

#include <atomic>
#include <cstdint>
#include <unordered_set>

struct CodecRegistry;

// Decoded images kept for revisiting are held to this much memory: on the handheld, allocations
// failing made room; on a desktop they rarely fail, so a folder of large photographs would
// otherwise fill all memory.
constexpr uint64_t kDefaultImageCacheBytes = uint64_t(256) << 20;

// The Options that shape loading (the settings of the same names).
struct LoaderOptions {
    bool notLoadInBkg = false;
    bool notCacheImage = false;
    uint64_t imageCacheBytes = kDefaultImageCacheBytes;
    bool loadInReducedSize = false;
    bool iPaqOptimization = false;  // dither for 12-bit displays
    bool autoZoomToFit = false;     // view state of an entry's first load
    uint32_t landscapeMode = 0;     // 0 portrait, 1 landscape, 2 automatic
};

// The strip's grid, which decides what is loaded first: cells are numbered column by column in
// a horizontal strip and row by row in a vertical one.
struct LoadGrid {
    int rows = 0;
    int columns = 0;
    int firstRow = 0;  // first visible row and column (the scroll position)
    int firstColumn = 0;
    int visibleRows = 0;
    int visibleColumns = 0;
    bool horizontal = true;

    int CellIndex(int row, int column) const { return horizontal ? row + rows * column : column + columns * row; }
};

class ThumbnailLoader {
public:
    ThumbnailLoader(ImageList& list, CodecRegistry& codecs);
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // The lock of the list: hold `WorkerThread::Lock lock(loader.Thread())` around every read
    // or change of the list on the user-interface thread while the loader may run.
    WorkerThread& Thread() { return thread_; }
    ImageList& List() { return list_; }
    CodecRegistry& Codecs() { return codecs_; }

    void SetOptions(const LoaderOptions& options);
    LoaderOptions Options();
    // Where state changes are announced (either may be null): the strip gets
    // MSG_STRIP_UPDATE_CELL, the view MSG_VIEW_RELAYOUT for the current entry.
    void SetWindows(HWND strip, HWND view);
    HWND ViewWindow();
    void SetGrid(const LoadGrid& grid);

    // Starts the background loader (stopping a running one first). False when background
    // loading is off or no thread could be made; `threadFailed` then tells the two apart.
    bool Start(bool* threadFailed = nullptr);
    // Stops it: aborts the running decode and waits (at most four seconds). Entries it left
    // busy go back to LOAD_NONE.
    void Stop();
    bool IsRunning() const { return thread_.IsRunning(); }

    // The entry to load next (-1 = none); the running decode is aborted so that it comes first.
    void SetPriority(int index);
    int Priority() const { return priority_; }
    // Makes `index` the running loader's next entry; false when no loader runs that would still
    // take it (none at all, or one that has found nothing more to do and is ending).
    bool PassToRunningLoader(int index);

    // Decodes entry `index` on the calling thread. False when memory ran out and could not be
    // relieved (the background loop then stops).
    bool LoadEntry(int index);
    // The next entry to decode: the priority entry, then visible cells, then the whole grid
    // (none while the strip has no grid); -1 when nothing is left. Call with the lock held.
    int NextToLoad();
    // Frees cached images, largest first, skipping `except` and (unless `includeCurrent`) the
    // current entry, until `bytes` are reclaimed (0: all of them). Whether anything was freed.
    bool ReclaimMemory(uint64_t bytes, int except, bool includeCurrent);

    // What an entry is expected to cost in memory: its cached image, or a megabyte without one.
    static uint64_t MemoryEstimate(const ImageEntry& entry);

private:
    struct Request;
    struct Result;

    static uint32_t LoaderLoop(void* argument);
    // True once this load should end: the owner is stopping the loader (or abandoned it).
    bool Stopping() const { return stopping_ || WorkerThread::StopRequested(); }
    bool WantsLoading(int index) const;
    Result Decode(const Request& request, CachedImage image);
    LoadState WriteBack(const Request& request, Result& result);
    void KeepCacheInBudget(int index, uint64_t added);
    void SetLoadState(const Request& request, LoadState state, int32_t error);
    int FindEntry(const ImageEntry* entry, uint64_t serial) const;

    ImageList& list_;
    CodecRegistry& codecs_;
    WorkerThread thread_;
    LoaderOptions options_;
    LoadGrid grid_;
    HWND strip_ = nullptr;
    HWND view_ = nullptr;
    std::atomic<int> priority_{-1};
    std::atomic<bool> stopping_{false};
    bool ending_ = false;  // the loop has found nothing more to do (under the lock)
    // Entries this run has finished with (by serial), so that one whose decoded image is not
    // kept and whose thumbnail cannot be made is not decoded again and again.
    std::unordered_set<uint64_t> attempted_;
    uint64_t cachedSinceCheck_ = 0;  // image memory cached since the cache was last measured
    int scanFrom_ = 0;  // where the walk over the whole grid goes on
};

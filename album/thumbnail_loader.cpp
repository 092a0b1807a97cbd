/*
 * Runs the image list's decoding. LoaderLoop picks an index with NextToLoad under the lock;
 * LoadEntry copies what it needs into a Request, decodes outside the lock and retries after
 * freeing memory; and Decode builds the thumbnail. WriteBack then retakes the lock, finds the
 * entry again by pointer and serial, and stores the Result, while SetLoadState posts each change
 * to the strip and view windows. KeepCacheInBudget and ReclaimMemory hold cached images to a byte
 * budget, largest first. Stop aborts the codecs, joins the thread and returns busy entries to
 * LOAD_NONE.
 */
#include "album/thumbnail_loader.h"

#include "adjust/window_level_state.h"
#include "album/landscape_mode.h"
#include "album/loader_messages.h"
#include "imaging/codec_registry.h"
#include "imaging/codec_state.h"
#include "imaging/dither12.h"
#include "imaging/image_error.h"
#include "platform/window/window.h"

#include <algorithm>
#include <vector>

namespace {

// Loads that fail for lack of memory are retried at most this many times, each retry only after
// memory was actually freed.
constexpr int kLoadAttempts = 3;
constexpr uint64_t kEstimateWithoutImage = 1048576;
constexpr uint64_t kEstimateOverhead = 1096;
// The memory asked back when a decode ran out before its header was known; with a header, the need
// is width × height × 3 + 2048.
constexpr uint64_t kDecodeNeedWithoutHeader = 3145728;
constexpr uint64_t kDecodeNeedOverhead = 2048;
// Four little-endian 32-bit fields, so a slot shorter than 16 bytes is ignored.
constexpr size_t kWindowLevelSlotFields = 16;  // level, window width, palette, negative

int32_t LittleEndian32(const uint8_t* bytes)
{
    // The cast keeps the sign: bytes 01 00 00 00 give 1, and FF FF FF FF give -1.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// The window/level settings the user confirmed for this image, stored in its note slot.
void ApplyWindowLevelSlot(const std::vector<uint8_t>& slot, WindowLevelState& state)
{
    if (slot.size() < kWindowLevelSlotFields) return;
    state.centre = LittleEndian32(&slot[0]);
    state.width = LittleEndian32(&slot[4]);
    state.paletteIndex = LittleEndian32(&slot[8]);
    // Any non-zero stored value counts as negative.
    state.negative = LittleEndian32(&slot[12]) != 0;
}

uint64_t ImageBytes(const DibImage& image)
{
    // Stride times height, with a negative height counted as zero rows; a stride of 3000 and a
    // height of 1000 give 3,000,000.
    return uint64_t(ImageStride(image)) * uint64_t(std::max(ImageHeight(image), 0));
}

}  // namespace

// What the loader takes from an entry under the lock before it decodes.
struct ThumbnailLoader::Request {
    ImageEntry* entry = nullptr;
    // The pointer alone cannot identify the entry after the lock is released; FindEntry also
    // compares this serial.
    uint64_t serial = 0;
    int index = -1;
    std::u16string path;
    bool hasThumbnail = false;
    // The state and error before loading are written back when the load is aborted, so the entry
    // looks untouched.
    LoadState stateBefore = LOAD_NONE;
    int32_t errorBefore = 0;
    std::vector<uint8_t> windowLevel;
    // A copy, so the decode sees one consistent set of options even if SetOptions runs meanwhile.
    LoaderOptions options;
};

// What a successful decode brings back to the entry.
struct ThumbnailLoader::Result {
    CachedImage image;
    ThumbnailBitmap thumbnail;
    std::u16string formatDetail;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t bitsPerPixel = 0;
};

ThumbnailLoader::ThumbnailLoader(ImageList& list, CodecRegistry& codecs) : list_(list), codecs_(codecs) {}

ThumbnailLoader::~ThumbnailLoader() { Stop(); }

// The worker reads options_ under this same lock, in LoadEntry's snapshot and in the cache checks.
void ThumbnailLoader::SetOptions(const LoaderOptions& options)
{
    WorkerThread::Lock lock(thread_);
    options_ = options;
}

LoaderOptions ThumbnailLoader::Options()
{
    WorkerThread::Lock lock(thread_);
    return options_;
}

void ThumbnailLoader::SetWindows(HWND strip, HWND view)
{
    WorkerThread::Lock lock(thread_);
    strip_ = strip;
    view_ = view;
}

HWND ThumbnailLoader::ViewWindow()
{
    WorkerThread::Lock lock(thread_);
    return view_;
}

void ThumbnailLoader::SetGrid(const LoadGrid& grid)
{
    WorkerThread::Lock lock(thread_);
    grid_ = grid;
    scanFrom_ = 0;
}

bool ThumbnailLoader::Start(bool* threadFailed)
{
    if (threadFailed) *threadFailed = false;
    // Stopping first ensures that only one worker ever runs.
    Stop();
    {
        WorkerThread::Lock lock(thread_);
        if (options_.notLoadInBkg) return false;
        // A new run forgets which entries were finished, so entries given up on earlier are tried
        // once more.
        attempted_.clear();
        scanFrom_ = 0;
        ending_ = false;
    }
    if (thread_.Start(LoaderLoop, this)) return true;
    if (threadFailed) *threadFailed = true;
    return false;
}

void ThumbnailLoader::Stop()
{
    // Setting stopping_ before the abort makes the loop and LoadEntry leave at their next check,
    // without writing back; it is cleared only after the thread has ended.
    stopping_ = true;
    AbortAll(codecs_);
    thread_.Stop();
    stopping_ = false;
    WorkerThread::Lock lock(thread_);
    for (int i = 0; i < list_.Count(); ++i) {
        ImageEntry* entry = list_.At(i);
        if (entry->loadState == LOAD_BUSY) entry->loadState = LOAD_NONE;
    }
}

void ThumbnailLoader::SetPriority(int index)
{
    priority_ = index;
    // An index of -1 only clears the choice; a real one aborts the running decode. That entry
    // returns to its previous state, and the loop takes the priority entry next.
    if (index >= 0 && IsRunning()) AbortAll(codecs_);
}

bool ThumbnailLoader::PassToRunningLoader(int index)
{
    WorkerThread::Lock lock(thread_);
    // A loop that has already decided under this lock to end would never read the priority, so the
    // caller must start a new loader instead.
    if (!IsRunning() || ending_) return false;
    SetPriority(index);
    return true;
}

uint32_t ThumbnailLoader::LoaderLoop(void* argument)
{
    auto* loader = static_cast<ThumbnailLoader*>(argument);
    while (!loader->Stopping()) {
        int index = -1;
        {
            // Deciding to end happens under the lock, so a choice the user makes meanwhile
            // either is seen here or finds the loop ending and starts a new one.
            WorkerThread::Lock lock(loader->thread_);
            if (loader->Stopping()) break;
            index = loader->NextToLoad();
            // Recorded under the lock, so PassToRunningLoader sees the decision to end no later
            // than it is made.
            loader->ending_ = index < 0;
        }
        if (index < 0 || loader->Stopping()) break;
        // A false result means memory could not be relieved (or the entry or cached image was
        // missing), and the loop ends.
        if (!loader->LoadEntry(index)) {
            WorkerThread::Lock lock(loader->thread_);
            loader->ending_ = true;
            break;
        }
    }
    return 1;
}

bool ThumbnailLoader::WantsLoading(int index) const
{
    const ImageEntry* entry = list_.At(index);
    // Finished entries are remembered by serial, so a different entry that now sits at the same
    // index is not skipped.
    return entry && !entry->thumbnail && entry->loadState == LOAD_NONE && !attempted_.count(entry->Serial());
}

int ThumbnailLoader::NextToLoad()
{
    // The exchange consumes the choice, so it is served once. It is taken only if LOAD_NONE, even
    // when it already has a thumbnail, since the user wants its decoded image.
    const int priority = priority_.exchange(-1);
    if (const ImageEntry* entry = list_.At(priority); entry && entry->loadState == LOAD_NONE) return priority;
    const LoadGrid& g = grid_;
    for (int row = g.firstRow; row < g.firstRow + g.visibleRows && row < g.rows; ++row)
        for (int column = g.firstColumn; column < g.firstColumn + g.visibleColumns && column < g.columns; ++column)
            if (const int index = g.CellIndex(row, column); WantsLoading(index)) return index;
    // Then the whole grid in its order, going on from the last find (the cells before it are
    // done, unless a load was aborted, which the wrap-around catches).
    const int cells = std::max(g.rows, 0) * std::max(g.columns, 0);
    // Position equals index in either orientation; with 3 rows, position 7 is row 1, column 2,
    // which is index 1 + 3 × 2 = 7. With 12 cells and scanFrom_ 10, the walk goes 10, 11, 0 … 9.
    for (int step = 0; step < cells; ++step) {
        const int position = (scanFrom_ + step) % cells;
        const int index = g.horizontal ? g.CellIndex(position % g.rows, position / g.rows)
                                       : g.CellIndex(position / g.columns, position % g.columns);
        if (WantsLoading(index)) {
            // The search goes on from the found cell itself, not the one after it, so a load of it
            // that is aborted is checked first next time.
            scanFrom_ = position;
            return index;
        }
    }
    return -1;
}

bool ThumbnailLoader::LoadEntry(int index)
{
    Request request;
    {
        WorkerThread::Lock lock(thread_);
        if (Stopping()) return false;
        ImageEntry* entry = list_.At(index);
        if (!entry) return false;
        request.entry = entry;
        request.serial = entry->Serial();
        request.index = index;
        request.path = list_.FullPath(index);
        request.hasThumbnail = bool(entry->thumbnail);
        request.stateBefore = entry->loadState;
        request.errorBefore = entry->loadError;
        for (const NoteSlot& slot : entry->slots)
            if (slot.kind == SLOT_WINDOW_LEVEL && !slot.IsFree()) request.windowLevel = slot.data;
        request.options = options_;
        // Without caching, every other cached image except the current one is freed before
        // decoding, since a byte count of 0 frees all candidates.
        if (options_.notCacheImage) ReclaimMemory(0, index, false);
    }
    CachedImage image = NewCachedImage();
    // If no cached image can be made, the entry's state is left unchanged and the loop ends.
    if (!image) return false;
    ApplyWindowLevelSlot(request.windowLevel, *image->image.windowLevel);
    // Marked busy, so the strip shows its loading text while the decode runs.
    SetLoadState(request, LOAD_BUSY, 0);

    // These start as the entry's previous values, so a load that is aborted writes back exactly
    // what was there.
    LoadState state = request.stateBefore;
    int32_t error = request.errorBefore;
    bool memoryRelieved = true;
    const uint32_t flags = request.options.loadInReducedSize ? LOADF_REDUCE : 0;
    // Attempts are used up only when memory was actually freed; when nothing could be freed, the
    // loop ends at once.
    for (int attemptsLeft = kLoadAttempts; attemptsLeft > 0;) {
        if (Stopping()) return true;  // Stop() puts the entry back
        // An abort asked for while nothing was loading must not call this load off; one asked
        // for during it must, even where the reader keeps the rows it had read as its picture.
        ClearAbort();
        // The device path goes to the codecs as it is: a host name that is not UTF-8 would not
        // survive a detour through its host path in UTF-16.
        const bool loaded = LoadImageFile(codecs_, *image, request.path.c_str(), flags);
        const int32_t code = image->lastError;
        if (code == IMGERR_ABORTED || LoadAborted()) break;
        if (loaded) {
            Result result = Decode(request, std::move(image));
            if (Stopping()) return true;
            state = WriteBack(request, result);
            error = code;
            break;
        }
        // Any failure other than running out of memory is final for this load.
        state = LOAD_FAILED;
        error = code;
        if (code != IMGERR_NO_MEMORY) break;
        // For example, a 1000 × 800 image asks for 2,400,000 + 2048 = 2,402,048 bytes.
        const uint64_t need = image->image.header ? uint64_t(ImageWidth(image->image)) * uint64_t(ImageHeight(image->image)) * 3 + kDecodeNeedOverhead
                                                  : kDecodeNeedWithoutHeader;
        // The partly loaded image is dropped before memory is freed and the load tried again.
        ReleaseLoadedImage(*image);
        int pending = -1;
        bool freed = false;
        {
            WorkerThread::Lock lock(thread_);
            if (Stopping()) return true;
            // Read under the lock: if the user picked an entry meanwhile, this one is left marked
            // failed and the loop goes to that entry.
            pending = priority_;
            freed = ReclaimMemory(need, -1, false);
        }
        // Three retries that each free memory yet fail again leave memoryRelieved false, so
        // LoadEntry returns false and the background loop stops.
        if (freed) --attemptsLeft;
        else attemptsLeft = 0;
        if (attemptsLeft == 0) memoryRelieved = false;
        if (pending != -1) break;  // the user's choice comes first
    }
    SetLoadState(request, state, error);
    return memoryRelieved;
}

ThumbnailLoader::Result ThumbnailLoader::Decode(const Request& request, CachedImage image)
{
    const LoaderOptions& options = request.options;
    // Dithering happens before scaling, so the thumbnail shows the same colours as the view.
    if (options.iPaqOptimization) Dither12(codecs_, *image);
    Result result;
    // An entry that already had a thumbnail keeps it; the Result's thumbnail stays empty, and
    // WriteBack then leaves its size and depth alone.
    if (!request.hasThumbnail) {
        const DibImage& dib = image->image;
        result.width = ImageWidth(dib);
        result.height = ImageHeight(dib);
        result.bitsPerPixel = uint8_t(image->bitsPerPixel);
        result.thumbnail = ThumbnailBitmap::Scale(dib);
        if (!result.thumbnail) {
            {
                WorkerThread::Lock lock(thread_);
                if (Stopping()) return result;
                // Frees twice the image's estimated cost, sparing this entry, then scales once
                // more; if that also fails, the thumbnail stays empty.
                ReclaimMemory(2 * (ImageBytes(dib) + kEstimateOverhead), request.index, false);
            }
            result.thumbnail = ThumbnailBitmap::Scale(dib);
        }
    }
    result.formatDetail = image->image.formatText;
    result.image = std::move(image);
    return result;
}

LoadState ThumbnailLoader::WriteBack(const Request& request, Result& result)
{
    WorkerThread::Lock lock(thread_);
    // Recorded before the lookup, so even an entry deleted meanwhile counts as finished for this
    // run.
    attempted_.insert(request.serial);
    const int index = FindEntry(request.entry, request.serial);
    // SetLoadState will not find the entry either, so nothing is written or posted.
    if (index < 0) return LOAD_NONE;  // deleted meanwhile: the result goes with `result`
    ImageEntry& entry = *request.entry;
    if (result.thumbnail) {
        entry.thumbnail = std::move(result.thumbnail);
        entry.width = result.width;
        entry.height = result.height;
        entry.bitsPerPixel = result.bitsPerPixel;
    }
    entry.formatDetail = result.formatDetail;
    // A picture never shown takes the Options' view state; one the user has shaped meanwhile
    // keeps what the user did.
    if (entry.viewFlags == VIEW_NOT_INITIALISED)
        ApplyLandscapeMode(entry, request.options.landscapeMode, request.options.autoZoomToFit);
    // Without caching, only the current entry keeps its decoded image; the others drop it, and
    // attempted_ keeps them from being decoded again in this run.
    if (request.options.notCacheImage && index != list_.currentIndex) return LOAD_NONE;
    entry.image = std::move(result.image);
    KeepCacheInBudget(index, MemoryEstimate(entry));
    return LOAD_DONE;
}

// Measuring the whole cache costs a walk over the list, so it is done only after a quarter of
// the budget was added; then images are freed, largest first, down to three quarters of it.
void ThumbnailLoader::KeepCacheInBudget(int index, uint64_t added)
{
    // With the default 256 MiB, the cache is measured after every 64 MiB added. If it then holds
    // 300 MiB, at least 108 MiB are freed, bringing it down to 192 MiB or less.
    const uint64_t budget = options_.imageCacheBytes;
    cachedSinceCheck_ += added;
    if (cachedSinceCheck_ < budget / 4) return;
    cachedSinceCheck_ = 0;
    uint64_t cached = 0;
    for (int i = 0; i < list_.Count(); ++i)
        if (list_.At(i)->image) cached += MemoryEstimate(*list_.At(i));
    if (cached > budget) ReclaimMemory(cached - budget / 4 * 3, index, false);
}

void ThumbnailLoader::SetLoadState(const Request& request, LoadState state, int32_t error)
{
    // The windows are copied under the lock and the messages posted after it is released;
    // PostMessage does not wait for the window.
    HWND strip = nullptr, view = nullptr;
    int index = -1;
    bool current = false;
    {
        WorkerThread::Lock lock(thread_);
        if (Stopping()) return;
        index = FindEntry(request.entry, request.serial);
        if (index < 0) return;
        request.entry->loadState = state;
        request.entry->loadError = error;
        current = index == list_.currentIndex;
        strip = strip_;
        view = view_;
    }
    // The strip receives the entry's index in lParam.
    if (strip) PostMessage(strip, MSG_STRIP_UPDATE_CELL, 0, index);
    if (view && current) PostMessage(view, MSG_VIEW_RELAYOUT, 0, 0);
}

int ThumbnailLoader::FindEntry(const ImageEntry* entry, uint64_t serial) const
{
    const int index = list_.IndexOf(entry);
    // A matching serial also rules out a new entry that happens to reuse a deleted one's address.
    return index >= 0 && entry->Serial() == serial ? index : -1;
}

uint64_t ThumbnailLoader::MemoryEstimate(const ImageEntry& entry)
{
    if (!entry.image || !entry.image->image.header) return kEstimateWithoutImage;
    return ImageBytes(entry.image->image) + kEstimateOverhead;
}

bool ThumbnailLoader::ReclaimMemory(uint64_t bytes, int except, bool includeCurrent)
{
    WorkerThread::Lock lock(thread_);
    struct Candidate {
        int index;
        uint64_t estimate;
    };
    std::vector<Candidate> candidates;
    for (int i = list_.Count() - 1; i >= 0; --i) {
        if (i == except || (i == list_.currentIndex && !includeCurrent) || !list_.At(i)->image) continue;
        candidates.push_back({i, MemoryEstimate(*list_.At(i))});
    }
    // Largest first; among equals the later entry first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.estimate > b.estimate; });
    uint64_t reclaimed = 0;
    for (const Candidate& candidate : candidates) {
        ImageEntry& entry = *list_.At(candidate.index);
        // Only the decoded image goes: the thumbnail stays, and LOAD_NONE lets the entry be
        // decoded again when it is needed.
        entry.image.reset();
        entry.loadState = LOAD_NONE;
        reclaimed += candidate.estimate;
        // Freeing stops early only for a non-zero byte count, and never when caching is off. The
        // result is true if anything was freed.
        if (bytes != 0 && reclaimed >= bytes && !options_.notCacheImage) return true;
    }
    return !candidates.empty();
}

// One image of the image list: its persistent view state (what an album stores for it), its
// note slots, and what exists only in memory (the cached decoded image, the thumbnail, the load
// state). The persistent part is serialised field by field by the album file, never dumped.
#pragma once

#include "album/thumbnail_bitmap.h"
#include "imaging/dib_image.h"
#include "platform/system/clock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Load states, written by the loader (and the synchronous load) under the list lock.
enum LoadState : int32_t {
    LOAD_NONE = 0,
    LOAD_BUSY = 1,
    LOAD_DONE = 2,
    LOAD_FAILED = 3,
};

// View flags. 255 marks an entry never shown: its view state comes from the Options on its
// first load.
constexpr uint32_t VIEW_FIT = 0x1;
constexpr uint32_t VIEW_AUTO_ROTATE = 0x2;
constexpr uint32_t VIEW_NOT_INITIALISED = 255;

// Entry flags.
constexpr uint32_t ENTRY_SOUND_LOOP = 0x4;

// Note-slot kinds.
constexpr uint16_t SLOT_DRAW_NOTES = 2;
constexpr uint16_t SLOT_WINDOW_LEVEL = 3;

constexpr int kNoteSlotCount = 4;
constexpr size_t kEntryReservedBytes = 236;
constexpr size_t kPathCapacity = MAX_PATH;  // characters, terminator included

// Data attached to an entry by kind (draw notes, window/level). Empty data = a free slot.
struct NoteSlot {
    uint16_t kind = 0;
    uint16_t reserved = 0;
    std::vector<uint8_t> data;

    uint32_t ByteCount() const { return uint32_t(data.size()); }
    bool IsFree() const { return data.empty(); }
    void Clear() { *this = NoteSlot{}; }
};

// The decoded image an entry caches: freed through the codec that made it, together with its
// window/level record.
struct FreeLoadedImage {
    void operator()(LoadedImage* image) const;
};
using CachedImage = std::unique_ptr<LoadedImage, FreeLoadedImage>;
// A fresh image with its own default window/level record; null when memory is short.
CachedImage NewCachedImage();

class ImageEntry {
public:
    ImageEntry();
    ImageEntry(const ImageEntry&) = delete;
    ImageEntry& operator=(const ImageEntry&) = delete;

    // ---- persistent part, in album order --------------------------------------------------
    int32_t width = 0;  // of the image when it was last loaded; 0 if never
    int32_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t reserved9 = 0;      // kept as read
    uint16_t slideDelay = 0;    // seconds; 0 = the Options' delay
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    uint32_t viewFlags = 0;     // VIEW_FIT, VIEW_AUTO_ROTATE, or VIEW_NOT_INITIALISED
    float zoom = 1.0f;
    int32_t rotation = 0;       // degrees: 0, ±90, ±180, ±270
    uint32_t entryFlags = 0;    // ENTRY_SOUND_LOOP
    uint32_t fileSize = 0;      // of the file when it was added
    FILETIME fileTime{};        // last write of the file when it was added
    std::array<NoteSlot, kNoteSlotCount> slots;
    std::array<uint8_t, kEntryReservedBytes> reservedTail{};  // kept as read

    // ---- in memory only ---------------------------------------------------------------------
    CachedImage image;          // the decoded image while cached
    std::u16string formatDetail;  // the reader's format text of the last load
    std::u16string linkTarget;  // the web address an entry opened from a link stands for
    ThumbnailBitmap thumbnail;
    LoadState loadState = LOAD_NONE;
    int32_t loadError = 0;

    // The file: a bare name (relative to the list's base folder) or a full device path.
    const std::u16string& Path() const { return path_; }
    // Also takes over a pending link target when the path is a downloaded ".url" file.
    void SetPath(std::u16string_view path);
    // The image's own sound file; empty = none.
    const std::u16string& Sound() const { return sound_; }
    void SetSound(std::u16string_view sound) { sound_ = sound; }
    // The part after the last backslash, or the whole text.
    std::u16string_view Name() const { return NameOf(path_); }
    std::u16string_view SoundName() const { return NameOf(sound_); }

    // The slot of `kind`, else the first free one, else null.
    NoteSlot* FindSlot(uint16_t kind);

    static std::u16string_view NameOf(std::u16string_view path);

    // Unique for the life of the program: the loader finds its entry again by address and
    // serial, so an entry deleted meanwhile is never mistaken for a new one at the same address.
    uint64_t Serial() const { return serial_; }

private:
    uint64_t serial_;
    std::u16string path_;
    std::u16string sound_;
};

// The address a downloaded link file stands for: set by the web download just before it opens
// that file (empty clears it); an entry whose path is set to a ".url" file meanwhile copies it.
void SetPendingLinkTarget(std::u16string_view address);

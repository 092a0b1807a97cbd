// The ordered list of images the program works on: a folder, a pattern or an album, with the
// current entry that the view shows, the album-wide sound settings and the folder bare entry
// names are relative to.
//
// The entries are shared with the thumbnail loader: every change of the array or of an entry's
// loader-owned fields on the user-interface thread happens with the loader stopped or the list
// lock held (ThumbnailLoader::Thread()).
#pragma once

#include "album/image_entry.h"
#include "framework/join_path.h"
#include "framework/pointer_array.h"

#include <string>
#include <string_view>

struct CodecRegistry;

// Album flags: bits 0-1 the sound mode, bit 2 the album sound loops; other bits kept as read.
constexpr uint32_t SOUND_NONE = 0;
constexpr uint32_t SOUND_ALBUM = 1;
constexpr uint32_t SOUND_PER_IMAGE = 2;
constexpr uint32_t SOUND_MODE_MASK = 0x3;
constexpr uint32_t ALBUM_SOUND_LOOP = 0x4;

// Navigate codes: the low four bits say where to go, NAV_WRAP wraps at the ends.
constexpr int NAV_NEXT = 0;
constexpr int NAV_PREVIOUS = 1;
constexpr int NAV_RANDOM = 2;
constexpr int NAV_STAY = 3;
constexpr int NAV_FIRST = 4;
constexpr int NAV_LAST = 5;
constexpr int NAV_WRAP = 0x80;

// Sort kinds.
constexpr int SORT_BY_NAME = 1;
constexpr int SORT_BY_TIME = 2;
constexpr int SORT_BY_SIZE = 3;
constexpr int SORT_MOVE_LEFT = 4;
constexpr int SORT_MOVE_RIGHT = 5;

constexpr const char16_t* kProgramName = u"Nimbalo";
constexpr int kMaxRandomDraws = 100;

class ImageList {
public:
    // A list owns its entries; a borrowing list (the reorder dialog's copy) does not.
    explicit ImageList(bool borrowsEntries = false);
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    int32_t currentIndex = -1;  // -1 or out of range: none
    uint32_t albumFlags = 0;
    std::u16string baseFolder;  // relative entry paths are resolved against it
    std::u16string albumPath;   // the album the list was read from or saved to; empty if none
    std::u16string albumSound;  // the sound of SOUND_ALBUM; empty = none

    int Count() const { return entries_.Count(); }
    ImageEntry* At(int index) const { return entries_.Get<ImageEntry>(index); }
    ImageEntry* Current() const { return At(currentIndex); }
    // Index of `entry` by identity, searched from the end; -1 when it is not in the list.
    int IndexOf(const ImageEntry* entry) const;
    uint32_t SoundMode() const { return albumFlags & SOUND_MODE_MASK; }
    void SetSoundMode(uint32_t mode) { albumFlags = (albumFlags & ~SOUND_MODE_MASK) | (mode & SOUND_MODE_MASK); }

    // The check every path to open passes first: an existing folder becomes the pattern of all
    // its files; anything else must hold a backslash and be an existing file or a pattern.
    // False for a path that names nothing; otherwise `checked` is the path to open.
    static bool CheckOpenPath(std::u16string_view path, std::u16string& checked, bool& wildcard);
    // Opens a picture (its whole folder, the picture current), a folder, a pattern or an album,
    // replacing the list or adding to it. Returns the entry count, or -(image error code).
    int Open(const CodecRegistry& codecs, std::u16string_view path, bool add);
    // Appends every file of one folder that matches `pattern` and that a codec reads.
    void ScanFolder(const CodecRegistry& codecs, std::u16string_view pattern);
    // SORT_BY_NAME / TIME / SIZE sort the whole list; SORT_MOVE_LEFT / RIGHT move the entry at
    // `index` one place (a move that is impossible beeps and returns false). The current entry
    // stays current wherever it lands.
    bool Sort(int kind, int index = -1);
    // Moves the current index (NAV_* codes) and returns the new current entry, or null for an
    // empty list. `reachedEnd` is set when next or previous could not move without wrapping.
    ImageEntry* Navigate(int code, bool* reachedEnd = nullptr);
    // Removes and destroys one entry (the file is not touched). The current entry stays
    // current; when it is the one deleted, the index stays where it was.
    void Delete(int index);
    // Destroys every entry; the list then has no current entry.
    void Clear();
    // Appends a new entry; null when memory is short.
    ImageEntry* Append(std::u16string_view path);
    // Appends `count` fresh entries at once; false (nothing appended) when memory is short.
    bool AppendFresh(int count);
    // Moves every entry of `other` to the end of this list, leaving `other` empty; false (and
    // nothing moved) when memory is short.
    bool TakeEntries(ImageList& other);
    // Replaces the order with `order` (the same entries, rearranged).
    void Reorder(const ImageList& order);
    // Appends `entry` without taking it over (borrowing lists only).
    bool Borrow(ImageEntry* entry) { return entries_.Add(entry) >= 0; }

    // The entry's path made absolute against the base folder (-1: the current entry). With
    // `preferLinkTarget`, an entry opened from a web address gives that address instead.
    std::u16string FullPath(int index, bool preferLinkTarget = false) const;
    // "beach.jpg", or "Trip[beach.jpg]" for an album Trip.mab; the program's name without a
    // current entry.
    std::u16string WindowTitle() const;
    void SetWindowTitle(HWND frame) const;

private:
    void SwapEntries(int a, int b);

    PointerArray entries_;
};

// The entry index a random draw (0 … the device's largest draw) stands for: every index is
// equally likely and none lies past the end.
int RandomEntryIndex(int draw, int count);

/*
 * Keeps the image list as an array of entry pointers with a current index, which every reordering
 * follows by pointer. Open checks the requested path, then either passes an album to OpenAlbum or
 * scans a folder with ScanFolder, sorts by name and picks the current entry. Entries found in the
 * base folder are stored by bare name, and FullPath joins them back onto baseFolder. Navigate
 * moves the current index for next, previous, first, last and random, with wrapping or an end
 * report.
 */
#include "album/image_list.h"

#include "album/album_file.h"
#include "imaging/codec_registry.h"
#include "imaging/image_error.h"
#include "platform/fs/file_api.h"
#include "platform/fs/wildcard.h"
#include "platform/shell/shell.h"
#include "platform/system/device_rand.h"
#include "platform/system/wide_text.h"
#include "platform/window/window.h"

#include <algorithm>
#include <new>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

void DestroyEntry(void* entry) { delete static_cast<ImageEntry*>(entry); }

bool IsFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD AttributesOf(const std::u16string& path) { return GetFileAttributesW(path.c_str()); }

bool HasAlbumExtension(std::u16string_view name)
{
    const size_t dot = name.rfind(u'.');
    return dot != std::u16string_view::npos && EqualNoCase(name.substr(dot + 1), u"mab");
}

std::u16string Folded(std::u16string_view text)
{
    std::u16string folded(text);
    for (char16_t& c : folded) c = FoldCase(c);
    return folded;
}

// The sound files of one folder, by folded name, so that a scan of thousands of pictures looks
// each one's sound up without asking the file system thousands of times.
std::unordered_set<std::u16string> SoundFilesIn(const std::u16string& folder)
{
    std::unordered_set<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(JoinPath(folder, u"*.wav").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(Folded(data.cFileName));
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
}

// "x.jpg" -> "x.wav"; a name without a dot gets "wav" appended.
std::u16string SoundPathFor(std::u16string_view path)
{
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos) return std::u16string(path) + u"wav";
    return std::u16string(path.substr(0, dot + 1)) + u"wav";
}

}  // namespace

int RandomEntryIndex(int draw, int count)
{
    // Scaled by one more than the largest draw, so the largest one still lands inside the list.
    return std::clamp(int(draw / (kDeviceRandMax + 1.0) * count), 0, std::max(count - 1, 0));
}

// The entry array gets DestroyEntry as the routine that deletes an entry, along with the borrowing
// flag.
ImageList::ImageList(bool borrowsEntries) : entries_(DestroyEntry, borrowsEntries) {}

int ImageList::IndexOf(const ImageEntry* entry) const
{
    // The search is by pointer, from the end; -1 when the entry is not in the list.
    for (int i = Count() - 1; i >= 0; --i)
        if (At(i) == entry) return i;
    return -1;
}

ImageEntry* ImageList::Append(std::u16string_view path)
{
    auto* entry = new (std::nothrow) ImageEntry;
    if (!entry) return nullptr;
    entry->SetPath(path);
    // When the array refuses the pointer, the entry is deleted here, so a null return leaks
    // nothing.
    if (entries_.Add(entry) < 0) {
        delete entry;
        return nullptr;
    }
    return entry;
}

bool ImageList::AppendFresh(int count)
{
    // Every entry is allocated before the array grows. If an allocation or the Grow fails, the
    // unique_ptrs free the entries already made and the list is left unchanged.
    std::vector<std::unique_ptr<ImageEntry>> fresh;
    if (count < 0) return false;
    for (int i = 0; i < count; ++i) {
        fresh.emplace_back(new (std::nothrow) ImageEntry);
        if (!fresh.back()) return false;
    }
    const int first = entries_.Grow(count);
    if (first < 0) return false;
    for (int i = 0; i < count; ++i) entries_.Set(first + i, fresh[size_t(i)].release());
    return true;
}

bool ImageList::TakeEntries(ImageList& other)
{
    const int count = other.Count();
    const int first = entries_.Grow(count);
    if (first < 0) return false;
    for (int i = 0; i < count; ++i) {
        // Each moved slot in `other` is set to null before other.Clear(), so the entries now owned
        // here are not destroyed with the old list.
        entries_.Set(first + i, other.entries_.At(i));
        other.entries_.Set(i, nullptr);
    }
    other.Clear();
    return true;
}

void ImageList::Clear()
{
    entries_.Clear();
    currentIndex = -1;
}

void ImageList::Delete(int index)
{
    auto* entry = static_cast<ImageEntry*>(entries_.RemoveAt(index));
    if (!entry) return;
    delete entry;
    // Deleting an entry before the current one moves the index down, so it stays on the same
    // entry.
    if (index < currentIndex) --currentIndex;
}

void ImageList::Reorder(const ImageList& order)
{
    // Only a permutation of the same length is applied. The current entry is found again by
    // pointer afterwards.
    if (order.Count() != Count()) return;
    ImageEntry* current = Current();
    for (int i = 0; i < Count(); ++i) entries_.Set(i, order.At(i));
    if (current) currentIndex = IndexOf(current);
}

bool ImageList::CheckOpenPath(std::u16string_view requested, std::u16string& path, bool& wildcard)
{
    path = requested;
    wildcard = false;
    if (path.empty()) return false;
    // An existing folder becomes a wildcard over its contents: "C:\Pics" becomes "C:\Pics\*".
    if (IsFolder(AttributesOf(path))) {
        if (path.back() != u'\\') path += u'\\';
        path += u'*';
        wildcard = true;
        return true;
    }
    const size_t slash = path.rfind(u'\\');
    // A path with no backslash is refused. Otherwise "C:\Pics\*.jpg" passes as a wildcard, and a
    // plain name passes only if it is an existing file.
    if (slash == std::u16string::npos) return false;
    wildcard = HasWildcards(std::u16string_view(path).substr(slash + 1));
    return wildcard || IsFile(AttributesOf(path));
}

int ImageList::Open(const CodecRegistry& codecs, std::u16string_view requestedView, bool add)
{
    const std::u16string requested(requestedView);  // it may be a view of this list's own text
    // Adding to an empty list is treated as replacing it.
    const bool replace = !add || Count() == 0;
    if (replace) {
        Clear();
        baseFolder.clear();
    } else {
        // When adding, the index points at the first entry about to be appended.
        currentIndex = Count();
    }
    std::u16string path;
    bool wildcard = false;
    if (!CheckOpenPath(requested, path, wildcard)) return -IMGERR_PATH;
    const std::u16string folder = FolderOfPath(path);
    const std::u16string name(ImageEntry::NameOf(path));
    if (replace) {
        albumFlags = 0;
        baseFolder = folder;
    }
    if (HasAlbumExtension(name)) {
        const int32_t error = OpenAlbum(*this, path, !replace);
        if (replace) currentIndex = 0;
        // Errors come back negated; success returns the new entry count.
        return error ? -error : Count();
    }
    if (replace) albumPath.clear();
    // A single picture opens its whole folder; added to a list, it comes alone.
    ScanFolder(codecs, replace && !wildcard ? JoinPath(folder, u"*") : path);
    // The whole list is sorted, including entries that were already there when adding.
    Sort(SORT_BY_NAME);
    if (!wildcard) {
        // A single picture becomes current by name. The search runs from the end, so the last
        // match in sorted order wins.
        for (int i = Count() - 1; i >= 0; --i) {
            if (EqualNoCase(At(i)->Name(), name)) {
                currentIndex = i;
                break;
            }
        }
    } else if (replace) {
        currentIndex = 0;
    }
    return Count();
}

void ImageList::ScanFolder(const CodecRegistry& codecs, std::u16string_view pattern)
{
    const std::u16string folder = FolderOfPath(pattern);
    // Only a scan of the base folder itself stores bare names. Another folder stores full paths,
    // so FullPath still finds those files.
    const bool bareNames = folder.size() == baseFolder.size() && EqualNoCase(folder, baseFolder);
    const std::unordered_set<std::u16string> sounds = SoundFilesIn(folder);
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(std::u16string(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::u16string_view name(data.cFileName);
        // Names beginning with a dot, folders and files that no codec claims are skipped.
        if (name.empty() || name.front() == u'.' || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (!FindCodec(codecs, data.cFileName)) continue;
        const std::u16string full = JoinPath(folder, name);
        // A path the device cannot hold could never be opened again from an album.
        if (full.size() >= kPathCapacity) continue;
        ImageEntry* entry = Append(bareNames ? std::u16string(name) : full);
        if (!entry) continue;
        // Only the low 32 bits of the size are kept, because fileSize is 32 bits.
        entry->fileSize = data.nFileSizeLow;
        entry->fileTime = data.ftLastWriteTime;
        // The first load sets this entry's view state from the Options.
        entry->viewFlags = VIEW_NOT_INITIALISED;
        const std::u16string sound = SoundPathFor(full);
        // The sound lookup uses the folder's sound set built above: "x.jpg" finds "X.WAV" because
        // both names are folded. The first match switches the list's sound mode to per image.
        if (entry->Sound().empty() && sounds.count(Folded(ImageEntry::NameOf(sound)))) {
            entry->SetSound(sound);
            SetSoundMode(SOUND_PER_IMAGE);
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
}

bool ImageList::Sort(int kind, int index)
{
    ImageEntry* current = Current();
    // The sort works directly on the array's pointer storage. Stable sorting keeps equal keys in
    // their previous order.
    auto** begin = reinterpret_cast<ImageEntry**>(entries_.Data());
    auto** end = begin + Count();
    switch (kind) {
    case SORT_BY_NAME:
        std::stable_sort(begin, end, [](const ImageEntry* a, const ImageEntry* b) {
            return CompareNoCase(a->Name(), b->Name()) < 0;
        });
        break;
    case SORT_BY_TIME:
        std::stable_sort(begin, end, [](const ImageEntry* a, const ImageEntry* b) {
            return CompareFileTime(&a->fileTime, &b->fileTime) < 0;
        });
        break;
    case SORT_BY_SIZE:
        std::stable_sort(begin, end, [](const ImageEntry* a, const ImageEntry* b) { return a->fileSize < b->fileSize; });
        break;
    case SORT_MOVE_LEFT:
    case SORT_MOVE_RIGHT: {
        const int other = kind == SORT_MOVE_LEFT ? index - 1 : index + 1;
        // A move past either end beeps and fails without changing the list.
        if (index < 0 || index >= Count() || other < 0 || other >= Count()) {
            MessageBeep(MB_ICONHAND_SOUND);
            return false;
        }
        SwapEntries(index, other);
        break;
    }
    default:
        return false;
    }
    // The index is found again by pointer, so the same entry stays current after any sort or move.
    if (current) currentIndex = IndexOf(current);
    return true;
}

void ImageList::SwapEntries(int a, int b)
{
    void* first = entries_.At(a);
    entries_.Set(a, entries_.At(b));
    entries_.Set(b, first);
}

ImageEntry* ImageList::Navigate(int code, bool* reachedEnd)
{
    if (reachedEnd) *reachedEnd = false;
    const int count = Count();
    if (count == 0) return nullptr;
    // The low four bits choose the move; NAV_WRAP is a separate flag.
    const bool wrap = (code & NAV_WRAP) != 0;
    int index = currentIndex;
    bool end = false;
    switch (code & 0xF) {
    case NAV_NEXT:
        if (index < count - 1) ++index;
        else if (wrap) index = 0;
        else end = true;
        break;
    case NAV_PREVIOUS:
        if (index > 0) --index;
        else if (wrap) index = count - 1;
        else end = true;
        break;
    case NAV_RANDOM: {
        SYSTEMTIME now;
        GetLocalTime(&now);
        // The generator is seeded from the time of day before each random move.
        DeviceSrand((unsigned(now.wMinute) * 60 + now.wSecond) * 60 + now.wMilliseconds);
        int draw = 0, draws = 0;
        do {
            draw = RandomEntryIndex(DeviceRand(), count);
        } while (draw == currentIndex && ++draws < kMaxRandomDraws);
        index = draw;
        break;
    }
    case NAV_FIRST: index = 0; break;
    case NAV_LAST: index = count - 1; break;
    default: break;
    }
    if (reachedEnd) *reachedEnd = end;
    // The clamp also covers a list with no current entry: an index of -1 with NAV_NEXT becomes 0,
    // and an unknown code from -1 clamps to 0.
    currentIndex = std::clamp(index, 0, count - 1);
    return At(currentIndex);
}

std::u16string ImageList::FullPath(int index, bool preferLinkTarget) const
{
    // A negative index means the current entry; a missing entry yields an empty string.
    const ImageEntry* entry = index < 0 ? Current() : At(index);
    if (!entry) return {};
    if (preferLinkTarget && !entry->linkTarget.empty()) return entry->linkTarget;
    return JoinPath(baseFolder, entry->Path());
}

std::u16string ImageList::WindowTitle() const
{
    const ImageEntry* entry = Current();
    if (!entry) return kProgramName;
    const std::u16string name(entry->linkTarget.empty() ? entry->Name() : ImageEntry::NameOf(entry->linkTarget));
    if (albumPath.empty()) return name;
    std::u16string_view album = ImageEntry::NameOf(albumPath);
    const size_t dot = album.rfind(u'.');
    if (dot != std::u16string_view::npos) album = album.substr(0, dot);
    // An album "C:\A\trip.mab" with current entry "x.jpg" gives "trip[x.jpg]". An entry opened
    // from a link shows the link target's name instead.
    return std::u16string(album) + u"[" + name + u"]";
}

void ImageList::SetWindowTitle(HWND frame) const { SetWindowText(frame, WindowTitle().c_str()); }

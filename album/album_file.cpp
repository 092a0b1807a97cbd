#include "album/album_file.h"

#include "album/field_transfer.h"
#include "album/image_list.h"
#include "imaging/image_error.h"
#include "platform/fs/file_api.h"
#include "platform/fs/file_replacement.h"
#include "platform/fs/mount_table.h"
#include "platform/system/wide_text.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kThumbnailInfoBytes = 40;
constexpr int kLargestThumbnailSide = 256;
constexpr size_t kWindowLevelSlotBytes = 16;  // level, window width, palette, negative

// Values a damaged or foreign album may hold that the view cannot work with.
void SanitiseViewState(ImageEntry& entry)
{
    if (!std::isfinite(entry.zoom) || entry.zoom <= 0.0f) {
        entry.zoom = 1.0f;
        entry.viewFlags |= VIEW_FIT;
    }
    if (entry.rotation % 90 != 0 || entry.rotation < -270 || entry.rotation > 270) entry.rotation = 0;
    if (entry.width < 0) entry.width = 0;
    if (entry.height < 0) entry.height = 0;
}

// The persistent part of an entry, field by field; the slot descriptors' byte counts travel
// through `counts` (their data follows the block).
bool TransferStateBlock(FieldTransfer& t, ImageEntry& e, uint32_t counts[kNoteSlotCount])
{
    bool ok = t.Value(e.width) && t.Value(e.height) && t.Value(e.bitsPerPixel) && t.Value(e.reserved9) &&
              t.Value(e.slideDelay) && t.Value(e.scrollX) && t.Value(e.scrollY) && t.Value(e.viewFlags) &&
              t.Value(e.zoom) && t.Value(e.rotation) && t.Value(e.entryFlags) && t.Value(e.fileSize) &&
              t.Value(e.fileTime.dwLowDateTime) && t.Value(e.fileTime.dwHighDateTime);
    for (int i = 0; ok && i < kNoteSlotCount; ++i) {
        NoteSlot& slot = e.slots[size_t(i)];
        counts[i] = slot.ByteCount();
        uint32_t address = 0;  // where the data lay in memory: meaningless in a file
        ok = t.Value(counts[i]) && t.Value(slot.kind) && t.Value(slot.reserved) && t.Value(address);
    }
    return ok && t.Raw(e.reservedTail.data(), e.reservedTail.size());
}

bool IsCarriedSlotKind(uint16_t kind) { return kind == SLOT_DRAW_NOTES || kind == SLOT_WINDOW_LEVEL; }

// The data of every used slot, in slot order. Kinds the format does not carry are written as
// zeros and come back cleared.
bool TransferNoteData(FieldTransfer& t, ImageEntry& e, const uint32_t counts[kNoteSlotCount])
{
    for (int i = 0; i < kNoteSlotCount; ++i) {
        NoteSlot& slot = e.slots[size_t(i)];
        const uint32_t count = counts[i];
        if (count == 0) {
            if (t.Reading()) slot.Clear();
            continue;
        }
        if (count > t.Remaining()) return false;
        const bool usable = IsCarriedSlotKind(slot.kind) && !(slot.kind == SLOT_WINDOW_LEVEL && count < kWindowLevelSlotBytes);
        if (!usable) {
            if (!t.Gap(count)) return false;
            if (t.Reading()) slot.Clear();
            continue;
        }
        if (t.Reading()) slot.data.assign(count, 0);
        if (!t.Raw(slot.data.data(), count)) return false;
    }
    return true;
}

bool TransferInfoHeader(FieldTransfer& t, BITMAPINFOHEADER& h)
{
    uint32_t spare = 0;
    return t.Value(h.biSize) && t.Value(h.biWidth) && t.Value(h.biHeight) && t.Value(h.biPlanes) &&
           t.Value(h.biBitCount) && t.Value(h.biCompression) && t.Value(h.biSizeImage) &&
           t.Value(h.biXPelsPerMeter) && t.Value(h.biYPelsPerMeter) && t.Value(h.biClrUsed) &&
           t.Value(h.biClrImportant) && t.Value(spare);
}

// Only what the program itself writes is accepted: a 24-bit uncompressed picture of a sane
// size whose sizes agree with each other, computed without overflow.
bool ThumbnailHeaderAcceptable(const BITMAPINFOHEADER& h, uint32_t storedSize)
{
    if (h.biSize != kThumbnailInfoBytes || h.biBitCount != kThumbnailBitsPerPixel || h.biCompression != 0) return false;
    if (h.biWidth < 1 || h.biHeight < 1 || h.biWidth > kLargestThumbnailSide || h.biHeight > kLargestThumbnailSide)
        return false;
    const uint64_t pixels = (uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4 * uint64_t(h.biHeight);
    return pixels == h.biSizeImage && uint64_t(storedSize) == pixels + kThumbnailHeaderBytes;
}

int32_t TransferThumbnail(FieldTransfer& t, ImageEntry& e)
{
    const int32_t failure = t.Reading() ? IMGERR_CORRUPT : IMGERR_WRITE;
    uint32_t size = e.thumbnail ? uint32_t(kThumbnailHeaderBytes + e.thumbnail.PixelBytes()) : 0;
    if (!t.Value(size)) return failure;
    if (size == 0) return IMGERR_OK;
    BITMAPINFOHEADER header = e.thumbnail ? e.thumbnail.Header() : BITMAPINFOHEADER{};
    if (!TransferInfoHeader(t, header)) return failure;
    if (t.Reading()) {
        if (!ThumbnailHeaderAcceptable(header, size)) return IMGERR_CORRUPT;
        e.thumbnail = ThumbnailBitmap::Create(header.biWidth, header.biHeight);
        if (!e.thumbnail || e.thumbnail.PixelBytes() != header.biSizeImage) return IMGERR_CORRUPT;
    }
    return t.Raw(e.thumbnail.Pixels(), e.thumbnail.PixelBytes()) ? IMGERR_OK : failure;
}

int32_t TransferEntry(FieldTransfer& t, ImageEntry& e)
{
    const int32_t failure = t.Reading() ? IMGERR_CORRUPT : IMGERR_WRITE;
    std::u16string path = e.Path(), sound = e.Sound();
    if (!t.String(path, kAlbumStringCharacters) || !t.String(sound, kAlbumStringCharacters)) return failure;
    if (t.Reading()) {
        if (!path.empty()) e.SetPath(path);
        if (!sound.empty()) e.SetSound(sound);
    }
    uint32_t counts[kNoteSlotCount] = {};
    if (!TransferStateBlock(t, e, counts) || !TransferNoteData(t, e, counts)) return failure;
    if (t.Reading()) SanitiseViewState(e);
    return TransferThumbnail(t, e);
}

std::unique_ptr<ImageList> ReadAlbumFile(std::u16string_view path, int32_t& error)
{
    auto album = std::make_unique<ImageList>();
    const std::u16string name(path);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = IMGERR_OPEN;
        return album;
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    FileFieldReader reader(file, uint64_t(high) << 32 | low);
    error = TransferAlbum(*album, reader);
    CloseHandle(file);
    return album;
}

// Bare names in an album are relative to its own folder; added to a list with another folder,
// they become full paths.
int32_t AppendAlbumEntries(ImageList& list, ImageList& album)
{
    const bool sameFolder = EqualNoCase(album.baseFolder, list.baseFolder);
    for (int i = 0; i < album.Count(); ++i) {
        ImageEntry& entry = *album.At(i);
        if (!sameFolder) entry.SetPath(JoinPath(album.baseFolder, entry.Path()));
    }
    return list.TakeEntries(album) ? IMGERR_OK : IMGERR_NO_MEMORY;
}

bool WriteToReplacement(void* context, const void* bytes, size_t count)
{
    return static_cast<FileReplacement*>(context)->Write(bytes, count);
}

}  // namespace

int32_t TransferAlbum(ImageList& list, FieldTransfer& t)
{
    const bool reading = t.Reading();
    const int32_t failure = reading ? IMGERR_CORRUPT : IMGERR_WRITE;
    char magic[kAlbumMagicBytes];
    std::memcpy(magic, kAlbumMagic, kAlbumMagicBytes);
    if (!t.Raw(magic, kAlbumMagicBytes)) return reading ? IMGERR_VERSION : IMGERR_WRITE;
    if (std::memcmp(magic, kAlbumMagic, kAlbumMagicBytes) != 0) return IMGERR_VERSION;
    uint32_t count = uint32_t(list.Count());
    if (!t.Value(count) || !t.Value(list.albumFlags) || !t.String(list.baseFolder, kAlbumStringCharacters) ||
        !t.String(list.albumSound, kAlbumStringCharacters))
        return failure;
    int first = 0;
    if (reading) {
        if (uint64_t(count) * kSmallestEntryBytes > t.Remaining()) return IMGERR_CORRUPT;
        first = list.Count();
        if (!list.AppendFresh(int(count))) return IMGERR_NO_MEMORY;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (const int32_t error = TransferEntry(t, *list.At(first + int(i)))) return error;
    return IMGERR_OK;
}

int32_t OpenAlbum(ImageList& list, std::u16string_view path, bool add)
{
    int32_t error = IMGERR_OK;
    std::unique_ptr<ImageList> album = ReadAlbumFile(path, error);
    if (add) return error ? error : AppendAlbumEntries(list, *album);
    list.Clear();
    list.albumPath = path;
    list.albumFlags = album->albumFlags;
    list.baseFolder = album->baseFolder;
    list.albumSound = album->albumSound;
    if (!error && !list.TakeEntries(*album)) error = IMGERR_NO_MEMORY;
    list.currentIndex = 0;
    return error;
}

int32_t WriteAlbum(ImageList& list, std::u16string_view path)
{
    const std::optional<std::string> host = DevicePathToHost(path);
    if (!host) return IMGERR_CREATE;
    FileReplacement file(*host);
    if (!file.Open()) return IMGERR_CREATE;
    BufferedFieldWriter writer(WriteToReplacement, &file);
    int32_t error = TransferAlbum(list, writer);
    if (!error && !writer.Finish()) error = IMGERR_WRITE;
    if (!error && !file.Commit()) error = IMGERR_WRITE;
    if (!error) list.albumPath = path;
    return error;
}

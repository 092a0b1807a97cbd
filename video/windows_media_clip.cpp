/*
 * Loads Windows Media files as a placeholder image instead of decoding them. The reader checks
 * that the media-player control is present and that the file starts with a valid ASF header, then
 * builds a 1 × 1, 24-bit picture whose WindowsMediaSource marks the clip as hosted. Link-file
 * addresses get the same placeholder, carrying their address. The file also holds a test for
 * Windows Media names and the two message boxes shown to the user.
 */
#include "video/windows_media_clip.h"

#include "imaging/codec_state.h"
#include "imaging/image_file.h"
#include "imaging/wide_text.h"
#include "net/link_file.h"
#include "platform/shell/message_box.h"
#include "platform/system/wide_text.h"
#include "video/media_player_host.h"

#include <array>
#include <new>

namespace {

// Every ASF file starts with its header object: this identifier, then the object's 64-bit size.
constexpr std::array<uint8_t, 16> kAsfHeaderId = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                  0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
// Header sizes below this, or larger than the file, are refused.
constexpr uint64_t kSmallestHeaderObject = 30;

// A broken header is refused at once, rather than when the control is asked to open the clip.
bool HasAsfHeader(ImageFile& file)
{
    uint8_t start[24] = {};
    if (!file.Seek(0) || file.Read(start, sizeof start) != sizeof start) return false;
    if (!std::equal(kAsfHeaderId.begin(), kAsfHeaderId.end(), start)) return false;
    uint64_t size = 0;
    // The size is little-endian in bytes 16 to 23, gathered from the highest byte down. For
    // example, 0x1E followed by seven zero bytes gives 30.
    for (int i = 7; i >= 0; --i) size = size << 8 | start[16 + i];
    return size >= kSmallestHeaderObject && size <= uint64_t(file.Size());
}

// The 1 × 1 picture that stands for a clip the control plays in its own window.
int32_t AttachPlaceholder(DibImage& image, std::u16string address)
{
    if (!CreateDib(image, 24, 1, 1)) return IMGERR_NO_MEMORY;
    image.frameSource = new (std::nothrow) WindowsMediaSource(std::move(address));
    if (!image.frameSource) return IMGERR_NO_MEMORY;
    CopyWide(image.formatText, kFormatTextLength, u"Windows Media");
    return IMGERR_OK;
}

class WindowsMediaReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t) override
    {
        // Any earlier abort is cleared before the checks, so it cannot affect this load.
        ClearAbort();
        if (!MediaPlayerAvailable()) return IMGERR_NO_READER;
        if (!HasAsfHeader(file)) return IMGERR_CORRUPT;
        return AttachPlaceholder(image, {});
    }
};

bool HasExtension(std::u16string_view path, std::u16string_view extension)
{
    const size_t dot = path.rfind(u'.');
    // Only the text after the last dot counts, without regard to case: "clip.WMV" matches "wmv",
    // and a path with no dot matches nothing.
    return dot != std::u16string_view::npos && EqualNoCase(path.substr(dot + 1), extension);
}

}  // namespace

WindowsMediaSource::WindowsMediaSource(std::u16string address) : address_(std::move(address))
{
    // A frameCount of 2 makes the clip playable, since VideoPlayer requires more than one frame.
    // The size matches the placeholder picture.
    frameCount = 2;
    width = height = 1;
}

// Nothing is decoded, because the control draws the clip itself.
int32_t WindowsMediaSource::RenderStill(ImageFile&, DibImage&, int32_t) { return IMGERR_OK; }

ImageReader* CreateWindowsMediaReader() { return new (std::nothrow) WindowsMediaReader(); }

int32_t LoadWindowsMediaAddress(DibImage& image, const std::string& address)
{
    if (!MediaPlayerAvailable()) return IMGERR_NO_READER;
    return AttachPlaceholder(image, Utf8ToWide(address));
}

bool NamesWindowsMedia(const std::u16string& path)
{
    if (HasExtension(path, u"wmv") || HasExtension(path, u"asf")) return true;
    LinkTarget link;
    // The link file is read only when the extension is url, and it counts only if its target kind
    // is Windows Media.
    return HasExtension(path, u"url") && ReadLinkFile(path, link) && link.kind == LinkKind::WindowsMedia;
}

void WarnMediaPlayerMissing(HWND owner)
{
    MessageBox(owner, u"You don't have Windows MediaPlayer Control installed. Please install it to view WMV files.",
               u"Warning", MB_OK | MB_ICONEXCLAMATION);
}

void ShowHostedClipError(HWND owner)
{
    MessageBox(owner, u"Error loading file. Please restart program. If problem persists, perform soft reset.",
               u"Error", MB_OK | MB_ICONERROR);
}

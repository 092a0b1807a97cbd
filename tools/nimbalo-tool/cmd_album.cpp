// nimbalo-tool album create|list|thumbs — albums for scripts and tests, made and read by the
// program's own image list, loader and album code.
#include "album/album_file.h"
#include "album/image_list.h"
#include "album/thumbnail_loader.h"
#include "imaging/bmp_writer.h"
#include "imaging/codec_registry.h"
#include "imaging/image_error.h"
#include "imaging/plugin_loader.h"
#include "platform/fs/mount_table.h"
#include "platform/system/wide_text.h"
#include "tools/nimbalo-tool/tool_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kUsage =
    "usage: nimbalo-tool album create OUT.mab PATH...\n"
    "       nimbalo-tool album list IN.mab\n"
    "       nimbalo-tool album thumbs IN.mab OUTDIR\n";

std::u16string DevicePath(const std::string& hostPath) { return HostPathToDevicePath(hostPath); }

std::string Utf8(std::u16string_view text) { return WideToUtf8(text); }

int Fail(const std::string& what, int32_t error)
{
    std::fprintf(stderr, "%s: %s\n", what.c_str(), Utf8(ImageErrorMessage(error)).c_str());
    return kToolLoadFailed;
}

// Opens the paths as the program's Open and Add would, then makes every thumbnail with the
// program's loader, keeping no decoded image. Entries nobody has looked at yet keep that mark,
// so the program that opens the album sets them up from its own Options.
int Create(const std::string& output, const std::vector<std::string>& inputs)
{
    CodecRegistry codecs;
    LoadPlugins(codecs);
    ImageList list;
    int status = kToolOk;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const int result = list.Open(codecs, DevicePath(inputs[i]), i > 0);
        if (result < 0) status = Fail(inputs[i], -result);
    }
    list.currentIndex = -1;
    ThumbnailLoader loader(list, codecs);
    loader.SetOptions({.notCacheImage = true});
    for (int i = 0; i < list.Count(); ++i) {
        ImageEntry& entry = *list.At(i);
        const bool neverShown = entry.viewFlags == VIEW_NOT_INITIALISED;
        loader.LoadEntry(i);
        if (neverShown) entry.viewFlags = VIEW_NOT_INITIALISED, entry.zoom = 1.0f, entry.rotation = 0;
        if (entry.loadState == LOAD_FAILED) status = Fail(Utf8(list.FullPath(i)), entry.loadError);
    }
    list.currentIndex = list.Count() > 0 ? 0 : -1;
    if (const int32_t error = WriteAlbum(list, DevicePath(output))) return Fail(output, error);
    return status;
}

bool ReadAlbum(const std::string& input, ImageList& list)
{
    const int32_t error = OpenAlbum(list, DevicePath(input));
    if (error) Fail(input, error);
    return error == 0;
}

const char* SoundModeName(uint32_t mode)
{
    switch (mode) {
    case SOUND_ALBUM: return "album";
    case SOUND_PER_IMAGE: return "per-image";
    default: return "none";
    }
}

std::string OrDash(std::u16string_view text) { return text.empty() ? "-" : Utf8(text); }

int List(const std::string& input)
{
    ImageList list;
    if (!ReadAlbum(input, list)) return kToolLoadFailed;
    for (int i = 0; i < list.Count(); ++i) {
        const ImageEntry& e = *list.At(i);
        char thumbnail[32] = "-";
        if (e.thumbnail) std::snprintf(thumbnail, sizeof thumbnail, "%dx%d", e.thumbnail.Width(), e.thumbnail.Height());
        std::printf("%d\t%s\t%g\t%d\t%u\t%s\t%s\n", i, Utf8(e.Path()).c_str(), double(e.zoom), e.rotation,
                    unsigned(e.slideDelay), OrDash(e.Sound()).c_str(), thumbnail);
    }
    std::printf("base folder\t%s\n", OrDash(list.baseFolder).c_str());
    std::printf("sound mode\t%s\n", SoundModeName(list.SoundMode()));
    std::printf("album sound\t%s\n", OrDash(list.albumSound).c_str());
    std::printf("album sound loops\t%s\n", list.albumFlags & ALBUM_SOUND_LOOP ? "yes" : "no");
    return kToolOk;
}

// A thumbnail as an image the BMP writer takes.
bool WriteThumbnail(const ThumbnailBitmap& thumbnail, const std::filesystem::path& path)
{
    DibImage image;
    if (!CreateDib(image, kThumbnailBitsPerPixel, thumbnail.Width(), thumbnail.Height())) return false;
    std::memcpy(image.bits, thumbnail.Pixels(), thumbnail.PixelBytes());
    const bool written = WriteBmpFile(image, Utf8ToWide(path.string()).c_str()) == BmpWriteResult::Ok;
    ReleaseImage(image);
    return written;
}

int Thumbs(const std::string& input, const std::string& folder)
{
    ImageList list;
    if (!ReadAlbum(input, list)) return kToolLoadFailed;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int i = 0; i < list.Count(); ++i) {
        const ThumbnailBitmap& thumbnail = list.At(i)->thumbnail;
        const std::filesystem::path path = std::filesystem::path(folder) / (std::to_string(i) + ".bmp");
        if (thumbnail && !WriteThumbnail(thumbnail, path)) return Fail(path.string(), IMGERR_WRITE);
    }
    return kToolOk;
}

int RunAlbum(const std::vector<std::string>& args)
{
    const std::string verb = args.empty() ? "" : args[0];
    if (verb == "create" && args.size() >= 3) return Create(args[1], {args.begin() + 2, args.end()});
    if (verb == "list" && args.size() == 2) return List(args[1]);
    if (verb == "thumbs" && args.size() == 3) return Thumbs(args[1], args[2]);
    std::fputs(kUsage, stderr);
    return kToolUsage;
}

const ToolCommandRegistration kAlbum({
    "album",
    "album create OUT.mab PATH... | album list IN.mab | album thumbs IN.mab OUTDIR",
    "create: an album of the files, folders or patterns (opened, added and sorted as the program\n"
    "      does) with their thumbnails; list: one line per entry, tab-separated: index, path, zoom,\n"
    "      rotation, slide delay, sound (- for none), thumbnail size (- for none), then the album-wide\n"
    "      settings; thumbs: every stored thumbnail as OUTDIR/INDEX.bmp. Exit status 1 with the\n"
    "      program's error text when the album or a file is bad",
    RunAlbum,
});

}  // namespace

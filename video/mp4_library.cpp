#include "video/mp4_library.h"

#include "video/program_library.h"

namespace {

// The player's frame buffer is allocated from the reported size; anything beyond this is a
// library or file gone wrong.
constexpr int kMaxSide = 8192;

}  // namespace

Mp4Library::Mp4Library(std::u16string library) : path_(std::move(library)) {}

std::u16string Mp4LibraryPath() { return ProgramLibraryPath(u"mp4.dll"); }

Mp4Library::Opening Mp4Library::Open(const std::string& clip)
{
    Close();
    // The library holds one clip at a time: a playing clip, a still being stepped to and the
    // thumbnail loader each bind a copy of their own.
    library_ = LoadPrivateLibrary(path_);
    if (!library_)
        return NO_LIBRARY;
    const auto open = GetProcAs<Mp4OpenFn>(library_, "mp4_open");
    const auto width = GetProcAs<Mp4SizeFn>(library_, "mp4_width");
    const auto height = GetProcAs<Mp4SizeFn>(library_, "mp4_height");
    close_ = GetProcAs<Mp4CloseFn>(library_, "mp4_close");
    decode_ = GetProcAs<Mp4DecodeFn>(library_, "mp4_decode");
    if (!open || !width || !height || !close_ || !decode_) {
        close_ = nullptr;  // nothing was opened that would need closing
        Close();
        return NO_LIBRARY;
    }
    if (open(clip.c_str()) != 0) {
        close_ = nullptr;
        Close();
        return REFUSED;
    }
    width_ = width();
    height_ = height();
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide) {
        Close();
        return REFUSED;
    }
    return OPENED;
}

void Mp4Library::Close()
{
    if (close_)
        close_();
    close_ = nullptr;
    decode_ = nullptr;
    if (library_)
        FreeLibrary(library_);
    library_ = nullptr;
    width_ = height_ = 0;
}

int32_t Mp4Library::Decode(int32_t number, uint16_t* frame) const
{
    return decode_ ? decode_(number, frame) : -1;
}

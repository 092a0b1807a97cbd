#include "video/clip_reader.h"

#include "video/avi_parser.h"
#include "video/codec_code.h"
#include "video/quicktime_parser.h"

#include <algorithm>
#include <cctype>
#include <new>

bool ContainerFromExtension(const std::string& path, ClipContainer& container)
{
    const size_t dot = path.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == "avi") {
        container = ClipContainer::Avi;
        return true;
    }
    if (extension == "mov" || extension == "qt") {
        container = ClipContainer::QuickTime;
        return true;
    }
    return false;
}

bool ContainerOf(const std::string& path, ClipContainer& container)
{
    if (ContainerFromExtension(path, container))
        return true;
    ClipStream probe;
    uint8_t head[12];
    if (!probe.OpenFile(path) || !probe.ReadAt(0, head, sizeof head))
        return false;
    const bool riff = std::equal(head, head + 4, "RIFF");
    const bool movie_atom = std::equal(head + 4, head + 8, "moov") || std::equal(head + 4, head + 8, "ftyp") ||
                            std::equal(head + 4, head + 8, "mdat") || std::equal(head + 4, head + 8, "wide");
    if (!riff && !movie_atom)
        return false;
    container = riff ? ClipContainer::Avi : ClipContainer::QuickTime;
    return true;
}

int ClipReader::Open(const std::string& path)
{
    Close();
    ClipContainer container;
    if (!ContainerOf(path, container) || !stream_.OpenFile(path))
        return CLIP_CANNOT_READ;
    return Prepare(container);
}

int ClipReader::OpenRemote(std::shared_ptr<RemoteFile> remote, ClipContainer container)
{
    Close();
    if (!stream_.OpenRemote(std::move(remote)))
        return CLIP_CANNOT_READ;
    return Prepare(container);
}

int ClipReader::Prepare(ClipContainer container)
{
    container_ = container;
    const int parsed = container == ClipContainer::Avi ? ParseAvi(stream_, clip_) : ParseQuickTime(stream_, clip_);
    if (parsed != CLIP_OK) {
        Close();
        return parsed;
    }
    if (!decoder_.Prepare(clip_.code, clip_.width, clip_.height, clip_.bits_per_pixel,
                          clip_.has_palette ? clip_.palette.data() : nullptr, nullptr) ||
        !decoder_.CouldFill(clip_.LargestFrame()) || !decoder_.AllocateWorkFrame(size_t(clip_.width) * clip_.height)) {
        Close();
        return CLIP_CANNOT_READ;
    }
    decoder_.SetTopDownRows(clip_.top_down);
    try {
        read_buffer_.resize(clip_.LargestFrame());
    } catch (const std::bad_alloc&) {
        Close();
        return CLIP_OUT_OF_MEMORY;
    }
    return CLIP_OK;
}

void ClipReader::Close()
{
    decoder_.Release();
    stream_.Close();
    clip_ = ClipDescription{};
    read_buffer_ = {};
}

bool ClipReader::DecodeFrame(uint32_t index, uint8_t* out, bool bgr24)
{
    if (index >= clip_.FrameCount() || !decoder_.IsPrepared())
        return false;
    const VideoFrameEntry& frame = clip_.frames[index];
    if (frame.size == 0)
        return true;
    if (!stream_.ReadAt(frame.offset, read_buffer_.data(), frame.size))
        return false;
    return decoder_.Decode(read_buffer_.data(), frame.size, out, bgr24);
}

bool ClipReader::IsKeyFrame(uint32_t index) const
{
    if (index >= clip_.FrameCount())
        return false;
    // Apple Video frames skip the blocks that did not change, yet encoders (ffmpeg's among them)
    // leave out the sync table, which marks every frame a key frame: only the first is whole.
    if (decoder_.ActiveCode() == CODE_APPLE_VIDEO)
        return index == 0;
    return index == 0 || decoder_.IntraOnly() || (clip_.frames[index].flags & kKeyFrameFlag) != 0;
}

bool ClipReader::RenderStill(std::vector<uint8_t>& bgr)
{
    try {
        bgr.assign(FrameBytes(true), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return !bgr.empty() && DecodeFrame(0, bgr.data(), true);
}

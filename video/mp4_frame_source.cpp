#include "video/mp4_frame_source.h"

#include "net/clip_stream.h"
#include "video/clip_description.h"
#include "video/quicktime_parser.h"

#include <algorithm>
#include <climits>

int32_t CountMp4Frames(const std::string& path)
{
    // MP4 keeps the QuickTime movie atoms: the sample tables count the frames.
    ClipStream stream;
    ClipDescription clip;
    if (!stream.OpenFile(path) || ParseQuickTime(stream, clip) != CLIP_OK) return 0;
    return int32_t(std::min<uint32_t>(clip.FrameCount(), INT32_MAX));
}

Mp4FrameSource::Mp4FrameSource(int32_t frameWidth, int32_t frameHeight, int32_t frames, std::u16string library)
    : PacedFrameSource(frameWidth, frameHeight), frames_(frames), libraryPath_(library), library_(std::move(library))
{
}

bool Mp4FrameSource::OpenPlayback(const std::string& path)
{
    // The clip must still be the one the image was made from.
    if (library_.Open(path) != Mp4Library::OPENED || library_.Width() != width || library_.Height() != height) {
        library_.Close();
        return false;
    }
    number_ = 1;
    return true;
}

PacedFrameSource::Produced Mp4FrameSource::Produce(uint16_t* frame, Frame& produced)
{
    const int32_t answer = library_.Decode(number_, frame);
    if (answer == MP4_END_OF_CLIP)
        return Produced::End;
    const int32_t index = number_ - 1;
    ++number_;
    if (answer <= 0)
        return Produced::Nothing;
    produced.timeMs = answer - 1;
    produced.index = index;
    return Produced::Frame;
}

bool Mp4FrameSource::Rewind()
{
    number_ = 1;
    return true;
}

void Mp4FrameSource::SeekClip(int32_t frame)
{
    if (!library_.IsOpen() || frames_ <= 0) return;
    // The library seeks when asked for another frame than the next.
    number_ = std::clamp(frame, 0, frames_ - 1) + 1;
    Repositioned();
}

bool Mp4FrameSource::DecodeStill(const std::string& path, int32_t index, uint16_t* frame)
{
    Mp4Library still(libraryPath_);
    return still.Open(path) == Mp4Library::OPENED && still.Width() == width && still.Height() == height &&
           still.Decode(index + 1, frame) >= 1;
}

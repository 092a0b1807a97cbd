#include "video/mp4_frame_source.h"

Mp4FrameSource::Mp4FrameSource(int32_t frameWidth, int32_t frameHeight, std::u16string library)
    : PacedFrameSource(frameWidth, frameHeight), libraryPath_(library), library_(std::move(library))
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
    ++number_;
    if (answer <= 0)
        return Produced::Nothing;
    produced.timeMs = answer - 1;
    produced.index = 0;
    return Produced::Frame;
}

bool Mp4FrameSource::Rewind()
{
    number_ = 1;
    return true;
}

bool Mp4FrameSource::DecodeStill(const std::string& path, int32_t, uint16_t* frame)
{
    // Every still of these clips is the first frame.
    Mp4Library still(libraryPath_);
    return still.Open(path) == Mp4Library::OPENED && still.Width() == width && still.Height() == height && still.Decode(1, frame) >= 1;
}

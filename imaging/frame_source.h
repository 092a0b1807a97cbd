// The per-clip record a video, sound or link reader hangs on its image. The image owns it and
// deletes it when it is released; the media readers derive their own records from this one.
#pragma once

#include <cstdint>

class ImageFile;
struct DibImage;

struct FrameSource {
    virtual ~FrameSource() = default;

    // Number of frames; a count above 1 marks the image as playable.
    int32_t frameCount = 0;

    // Whether DecodeFrame can decode; records of clips that cannot be stepped have none.
    virtual bool HasDecoder() const { return false; }

    // Decodes frame `index` straight into the image's pixel memory; returns an image error code.
    virtual int32_t DecodeFrame(ImageFile& file, DibImage& image, int32_t index) = 0;
};

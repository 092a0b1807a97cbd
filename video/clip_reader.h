// One open clip: its stream, its index and its frame decoder. Reads and decodes single frames
// the way the player does (5-6-5 for the screen, 24-bit for stills) and renders the first frame
// as the clip's still.
#pragma once

#include "net/clip_stream.h"
#include "video/clip_description.h"
#include "video/frame_decoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class ClipContainer { Avi, QuickTime };

// The container the extension names: "avi"; "mov", "qt" (letter case ignored).
bool ContainerFromExtension(const std::string& path, ClipContainer& container);

// The container the extension names, or else the one the file's first bytes show.
bool ContainerOf(const std::string& path, ClipContainer& container);

class ClipReader {
public:
    ClipReader() = default;
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    // Opens, indexes and prepares the decoder; CLIP_OK, CLIP_OUT_OF_MEMORY or CLIP_CANNOT_READ.
    // The description's size may be lowered to what the decoder delivers.
    int Open(const std::string& path);
    // The same for a clip on a web server, of the kind its address names.
    int OpenRemote(std::shared_ptr<RemoteFile> remote, ClipContainer container);
    void Close();

    const ClipDescription& Description() const { return clip_; }
    ClipContainer Container() const { return container_; }
    bool DecoderReady() const { return decoder_.IsPrepared(); }
    size_t FrameBytes(bool bgr24) const { return decoder_.OutputBytes(bgr24); }

    // Reads and decodes frame `index` into out (FrameBytes(bgr24) bytes). Pass the same buffer
    // for consecutive frames: inter frames build on its contents. A frame of zero bytes repeats
    // the picture.
    bool DecodeFrame(uint32_t index, uint8_t* out, bool bgr24);

    // Frame 0 as 24-bit blue-green-red, bottom row first, rows of 3 x width bytes.
    bool RenderStill(std::vector<uint8_t>& bgr);

    // Whether frame `index` decodes without the ones before it.
    bool IsKeyFrame(uint32_t index) const;
    // False when another clip took the decoder meanwhile (see FrameDecoder::Intact).
    bool DecoderIntact() const { return decoder_.Intact(); }
    // The stream the clip is read through (its sound is read through it too).
    ClipStream& Stream() { return stream_; }

private:
    // Indexes the clip of the open stream and prepares its decoder.
    int Prepare(ClipContainer container);

    ClipStream stream_;
    ClipDescription clip_;
    ClipContainer container_ = ClipContainer::Avi;
    FrameDecoder decoder_;
    std::vector<uint8_t> read_buffer_;  // sized once for the largest frame
};

#include "audio/mpeg/mpeg_audio_stream.h"

#include <algorithm>
#include <cstring>

#include "audio/mpeg/layer3_side_info.h"

namespace {

// The read buffer holds a frame and the next header with plenty to spare; the source is read
// in blocks of this size.
constexpr int kBufferBytes = 32768;
// Garbage searched in one call before reporting a damaged position, so a caller polling flags
// between frames gets control back even inside megabytes of non-audio data.
constexpr int kMaxSkipPerCall = 65536;
constexpr int kId3HeaderBytes = 10;

}  // namespace

MpegAudioStream::MpegAudioStream(MpegReadFunction read, void* context)
    : read_(read), context_(context), buffer_(2 * kBufferBytes)
{
}

void MpegAudioStream::Restart()
{
    begin_ = end_ = 0;
    sourceEnded_ = false;
    locked_ = false;
    firstFrame_ = true;   // back at the start, the Info frame comes round again
    freeFormatBytes_ = 0;
    decoder_.Reset();
}

bool MpegAudioStream::Fill(int bytes)
{
    if (Available() >= bytes)
        return true;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (Available() < bytes && !sourceEnded_) {
        const int room = int(buffer_.size() - end_);
        const int got = read_(context_, buffer_.data() + end_, std::min(room, kBufferBytes));
        if (got <= 0) {
            sourceEnded_ = true;
            break;
        }
        end_ += size_t(std::min(got, room));
    }
    return Available() >= bytes;
}

void MpegAudioStream::Consume(int bytes)
{
    begin_ += size_t(bytes);
    consumed_ += bytes;
}

void MpegAudioStream::SkipBytes(int64_t bytes)
{
    while (bytes > 0) {
        if (Available() == 0 && !Fill(1))
            return;
        const int step = int(std::min<int64_t>(bytes, Available()));
        Consume(step);
        bytes -= step;
    }
}

// Size of an ID3v2 tag starting here, or 0: "ID3", version, flags, and a 28-bit size in four
// bytes of seven bits each, plus a footer when flag 0x10 says so.
int MpegAudioStream::Id3TagBytes() const
{
    if (Available() < kId3HeaderBytes)
        return 0;
    const uint8_t* p = Data();
    if (p[0] != 'I' || p[1] != 'D' || p[2] != '3' || p[3] == 0xFF || p[4] == 0xFF)
        return 0;
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80)
        return 0;
    const int size = p[6] << 21 | p[7] << 14 | p[8] << 7 | p[9];
    return kId3HeaderBytes + size + ((p[5] & 0x10) ? kId3HeaderBytes : 0);
}

// A header found by searching is trusted only when the next frame starts right after it with
// a header of the same stream, or the data ends exactly there.
bool MpegAudioStream::FollowedBySameStream(const MpegFrameHeader& header)
{
    if (!Fill(header.frameBytes + kMpegHeaderBytes))
        return Available() == header.frameBytes;
    MpegFrameHeader next;
    return ParseMpegFrameHeader(Data() + header.frameBytes, &next, freeFormatBytes_) && SameMpegStream(header, next);
}

// A free-format header says nothing of its frame's length: that is the distance to the next
// free-format header of the same stream, less the padding slot. 0 when none is in reach.
int MpegAudioStream::MeasureFreeFormatFrame()
{
    Fill(kMpegMaxFrameBytes + kMpegHeaderBytes);
    MpegFrameHeader first;
    if (!ParseMpegFrameHeader(Data(), &first, kMpegMinFreeFormatBytes))
        return 0;
    const int slotBytes = first.layer == 1 ? 4 : 1;
    const int padding = first.padding ? slotBytes : 0;
    const int last = std::min(Available() - kMpegHeaderBytes, kMpegMaxFrameBytes);
    for (int distance = kMpegMinFreeFormatBytes + padding; distance <= last; distance += slotBytes) {
        MpegFrameHeader next;
        if (ParseMpegFrameHeader(Data() + distance, &next, kMpegMinFreeFormatBytes) && next.freeFormat &&
            SameMpegStream(first, next))
            return distance - padding;
    }
    return 0;
}

// Encoders put a Layer III frame without sound at the start of a file to carry the "Xing" or
// "Info" (or "VBRI") tag; it is not played.
bool MpegAudioStream::IsInfoFrame(const MpegFrameHeader& header) const
{
    if (header.layer != 3)
        return false;
    const uint8_t* frame = Data();
    const auto tagAt = [&](int offset, const char* tag) {
        return offset + 4 <= header.frameBytes && std::memcmp(frame + offset, tag, 4) == 0;
    };
    // Some encoders place the tag after the side information as if no CRC word preceded it.
    for (const int crcBytes : {0, header.hasCrc ? 2 : 0}) {
        const int offset = kMpegHeaderBytes + crcBytes + Layer3SideInfoBytes(header);
        if (tagAt(offset, "Xing") || tagAt(offset, "Info"))
            return true;
    }
    return tagAt(kMpegHeaderBytes + 32, "VBRI");
}

int MpegAudioStream::DecodeNextFrame(float* pcm, MpegFrameHeader* header)
{
    int skipped = 0;
    for (;;) {
        if (!Fill(kMpegHeaderBytes))
            return MPEG_STREAM_END;
        if (const int tag = Id3TagBytes()) {
            SkipBytes(tag);
            continue;
        }
        const bool freeFormat = IsMpegFreeFormatHeader(Data());
        if (freeFormat && freeFormatBytes_ == 0)
            freeFormatBytes_ = MeasureFreeFormatFrame();
        MpegFrameHeader h;
        const bool candidate = ParseMpegFrameHeader(Data(), &h, freeFormatBytes_) &&
                               (locked_ ? SameMpegStream(h, lockedHeader_) : FollowedBySameStream(h));
        if (!candidate) {
            // A length measured from a stray sync pattern is measured again at the next header.
            if (freeFormat)
                freeFormatBytes_ = 0;
            Consume(1);
            locked_ = false;
            if (++skipped >= kMaxSkipPerCall)
                return MPEG_STREAM_DAMAGED;
            continue;
        }
        if (!Fill(h.frameBytes)) {
            // A frame cut off by the end of the data is not played.
            SkipBytes(Available());
            return MPEG_STREAM_END;
        }
        if (firstFrame_ && IsInfoFrame(h)) {
            firstFrame_ = false;
            Consume(h.frameBytes);
            continue;
        }
        firstFrame_ = false;
        const bool good = decoder_.DecodeFrame(h, Data(), pcm);
        Consume(h.frameBytes);
        locked_ = good;
        lockedHeader_ = h;
        *header = h;
        return good ? h.samplesPerFrame : MPEG_STREAM_DAMAGED;
    }
}

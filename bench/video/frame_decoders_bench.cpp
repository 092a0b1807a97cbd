// In-process timing of the frame decoder against libavcodec's decoder for the same codec, on
// the frames of the clips named on the command line (read into memory first, so only decoding
// is timed). Ours produces the player's 5-6-5 frames; libavcodec its native pictures, as
// `ffmpeg -f null` does. Prints milliseconds per frame and the ratio ours / libavcodec.
#include "net/clip_stream.h"
#include "video/avi_parser.h"
#include "video/clip_reader.h"
#include "video/codec_code.h"
#include "video/frame_decoder.h"
#include "video/quicktime_parser.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using Packets = std::vector<std::vector<uint8_t>>;

bool ReadClip(const char* path, ClipDescription& clip, Packets& packets)
{
    ClipContainer container;
    ClipStream stream;
    if (!ContainerOf(path, container) || !stream.OpenFile(path))
        return false;
    const int parsed = container == ClipContainer::Avi ? ParseAvi(stream, clip) : ParseQuickTime(stream, clip);
    if (parsed != CLIP_OK)
        return false;
    for (const VideoFrameEntry& f : clip.frames) {
        packets.emplace_back(f.size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        if (!stream.ReadAt(f.offset, packets.back().data(), f.size))
            return false;
        packets.back().resize(f.size);
    }
    return true;
}

double BestSeconds(const std::function<void()>& run)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

AVCodecID LibavCodecFor(uint32_t code)
{
    switch (code) {
    case CODE_CINEPAK: return AV_CODEC_ID_CINEPAK;
    case CODE_MS_VIDEO1: return AV_CODEC_ID_MSVIDEO1;
    case CODE_APPLE_VIDEO: return AV_CODEC_ID_RPZA;
    case CODE_APPLE_ANIMATION: return AV_CODEC_ID_QTRLE;
    case CODE_MP4V: return AV_CODEC_ID_MPEG4;
    case CODE_H263: return AV_CODEC_ID_H263;
    case CODE_SVQ1: return AV_CODEC_ID_SVQ1;
    default: return AV_CODEC_ID_NONE;
    }
}

double OursSeconds(const ClipDescription& clip, const Packets& packets)
{
    FrameDecoder decoder;
    int width = clip.width, height = clip.height;
    if (!decoder.Prepare(clip.code, width, height, clip.bits_per_pixel, clip.has_palette ? clip.palette.data() : nullptr,
                         nullptr) ||
        !decoder.AllocateWorkFrame(size_t(width) * height))
        return -1;
    std::vector<uint8_t> frame(decoder.OutputBytes(false));
    return BestSeconds([&] {
        for (const auto& p : packets)
            decoder.Decode(p.data(), p.size(), frame.data(), false);
    });
}

double LibavSeconds(const ClipDescription& clip, const Packets& packets)
{
    const AVCodec* codec = avcodec_find_decoder(LibavCodecFor(UpperCaseCode(clip.code)));
    if (!codec)
        return -1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    const double seconds = BestSeconds([&] {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        context->width = clip.width;
        context->height = clip.height;
        context->bits_per_coded_sample = clip.bits_per_pixel;
        context->thread_count = 1;
        avcodec_open2(context, codec, nullptr);
        for (const auto& p : packets) {
            packet->data = const_cast<uint8_t*>(p.data());
            packet->size = int(p.size());
            if (avcodec_send_packet(context, packet) >= 0)
                while (avcodec_receive_frame(context, picture) >= 0)
                    av_frame_unref(picture);
        }
        avcodec_free_context(&context);
    });
    av_frame_free(&picture);
    av_packet_free(&packet);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        ClipDescription clip;
        Packets packets;
        if (!ReadClip(argv[i], clip, packets) || packets.empty()) {
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            return 1;
        }
        const double ours = OursSeconds(clip, packets);
        const double theirs = LibavSeconds(clip, packets);
        const double frames = double(packets.size());
        std::printf("%-28s %4dx%-4d ours %7.3f ms/frame  libavcodec %7.3f ms/frame  ratio %.2fx\n", argv[i],
                    clip.width, clip.height, ours * 1e3 / frames, theirs * 1e3 / frames, ours / theirs);
    }
    return 0;
}

// The codecs library's 4:2:0 to 5-6-5 conversion against libswscale's on the same frame.
// Prints the time per frame of each and their ratio (ours / libswscale).
#include "codecs/yuv_to_rgb.h"

#include <chrono>
#include <cstdio>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

struct Frame {
    int width, height;
    std::vector<uint8_t> y, u, v;
};

// A smooth picture with some texture, so neither converter meets only one value.
Frame MakeFrame(int width, int height)
{
    Frame f{width, height, std::vector<uint8_t>(size_t(width) * height), {}, {}};
    f.u.resize(size_t(width / 2) * (height / 2));
    f.v.resize(f.u.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.y[size_t(y) * width + x] = uint8_t(16 + (x * 3 + y * 2 + ((x * y) & 15)) % 220);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            f.u[size_t(y) * (width / 2) + x] = uint8_t(16 + (x * 5 + y) % 224);
            f.v[size_t(y) * (width / 2) + x] = uint8_t(16 + (y * 7 + x) % 224);
        }
    return f;
}

template <typename Body>
double BestSecondsPerFrame(Body body, int frames)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            body();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / frames);
    }
    return best;
}

void Compare(int width, int height, int frames)
{
    const Frame f = MakeFrame(width, height);
    std::vector<uint16_t> ours(size_t(width) * height), theirs(size_t(width) * height);
    const Yuv420Planes planes{f.y.data(), f.u.data(), f.v.data(), width, width / 2, width / 2};
    const double own = BestSecondsPerFrame([&] { ConvertYuv420ToRgb565(planes, width, height, ours.data(), width); },
                                           frames);

    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGB565LE,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {f.y.data(), f.u.data(), f.v.data(), nullptr};
    const int src_stride[4] = {width, width / 2, width / 2, 0};
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(theirs.data()), nullptr, nullptr, nullptr};
    const int dst_stride[4] = {width * 2, 0, 0, 0};
    const double swscale =
        BestSecondsPerFrame([&] { sws_scale(sws, src, src_stride, 0, height, dst, dst_stride); }, frames);
    sws_freeContext(sws);
    std::printf("yuv420 -> rgb565 %4dx%-4d  ours %8.1f us  libswscale %8.1f us  ratio %.2fx\n", width, height,
                own * 1e6, swscale * 1e6, own / swscale);
}

}  // namespace

int main()
{
    Compare(320, 240, 400);
    Compare(640, 480, 200);
    return 0;
}

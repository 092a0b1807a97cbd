// Clips made by ffmpeg during the test run, and ffmpeg's own decode of them as raw pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace clip_fixture {

inline std::filesystem::path ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("nimbalo-video-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Runs ffmpeg quietly on a test pattern with some motion; `encode` holds the codec options.
inline std::string MakeClip(const std::string& name, int width, int height, int frames, const std::string& encode)
{
    const std::string path = (ScratchFolder() / name).string();
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                                std::to_string(height) + ":rate=10 -frames:v " + std::to_string(frames) + " " + encode +
                                " '" + path + "'";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

// ffmpeg's decode of every frame, in the given raw pixel format, top row first.
inline std::vector<std::vector<uint8_t>> ReferenceFrames(const std::string& path, const std::string& pixel_format,
                                                         size_t frame_bytes)
{
    const std::string command = "ffmpeg -nostdin -v error -threads 1 -i '" + path +
                                "' -f rawvideo -pix_fmt " + pixel_format + " -";
    std::vector<std::vector<uint8_t>> frames;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return frames;
    std::vector<uint8_t> frame(frame_bytes);
    while (std::fread(frame.data(), 1, frame_bytes, pipe) == frame_bytes)
        frames.push_back(frame);
    pclose(pipe);
    return frames;
}

inline double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double error = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        error += double(int(a[i]) - int(b[i])) * double(int(a[i]) - int(b[i]));
    if (error == 0)
        return 99.0;
    return 10 * std::log10(255.0 * 255.0 * double(a.size()) / error);
}

// Top-first rows of 3-byte pixels reordered bottom first, optionally swapping red and blue.
inline std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& rgb, int width, int height, bool swap_red_blue)
{
    std::vector<uint8_t> out(rgb.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = &rgb[(size_t(y) * width + x) * 3];
            uint8_t* d = &out[(size_t(height - 1 - y) * width + x) * 3];
            d[0] = swap_red_blue ? s[2] : s[0];
            d[1] = s[1];
            d[2] = swap_red_blue ? s[0] : s[2];
        }
    return out;
}

// The program's YUV to RGB rule written out plainly, one pixel at a time, for comparison.
inline void ReferenceYuvToBgr(const std::vector<uint8_t>& yuv420, int width, int height, std::vector<uint8_t>& bgr)
{
    bgr.assign(size_t(width) * height * 3, 0);
    const uint8_t* Y = yuv420.data();
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    const uint8_t* U = Y + size_t(width) * height;
    const uint8_t* V = U + size_t(cw) * ch;
    auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int l = 1192 * (Y[y * width + x] - 16);
            const int cb = U[(y / 2) * cw + x / 2] - 128, cr = V[(y / 2) * cw + x / 2] - 128;
            uint8_t* p = &bgr[(size_t(y) * width + x) * 3];
            p[2] = clamp((l + 1836 * cr + 512) >> 10);
            p[1] = clamp((l - 218 * cb - 545 * cr + 512) >> 10);
            p[0] = clamp((l + 2163 * cb + 512) >> 10);
        }
}

}  // namespace clip_fixture

// Reader benchmarks, each a ratio measured in this one run (best of several rounds):
//   GIF  4000 × 3000, 256 colours, plain and interlaced: `nimbalo-tool convert` against giflib's
//        gif2rgb on the same file (aim: at most 1.0 ×);
//   TIFF uncompressed and PackBits: `nimbalo-tool convert` against libtiff's tiff2rgba (≤ 1.1 ×);
//   PCX and PNM: a load through the pipeline against a plain memcpy of the pixel bytes into fresh
//        memory, in this process (aim: at least a third of memcpy speed).
// Times are CPU time (user + system), so that the other work of a shared machine does not count:
// of the child process for the command-line tools, of this process for the in-process loads.
#include "imaging/codec_registry.h"
#include "imaging/wide_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRounds = 5;

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Best of several rounds of `work`, in CPU seconds of `who` (RUSAGE_SELF or RUSAGE_CHILDREN).
double SecondsOf(const std::function<void()>& work, int who = RUSAGE_SELF)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const double start = CpuSeconds(who);
        work();
        best = std::min(best, CpuSeconds(who) - start);
    }
    return best;
}

void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "readers_bench: failed: %s\n", command.c_str());
        std::exit(1);
    }
}

double CommandSeconds(const std::string& command)
{
    return SecondsOf([&] { Run(command + " >/dev/null 2>&1"); }, RUSAGE_CHILDREN);
}

void CompareTools(const char* label, const std::string& ours, const std::string& theirs, const char* peer)
{
    const double a = CommandSeconds(ours);
    const double b = CommandSeconds(theirs);
    std::printf("%-28s nimbalo-tool %7.1f ms  %-9s %7.1f ms  ratio %.2f\n", label, a * 1e3, peer, b * 1e3, a / b);
}

void CompareMemcpy(const char* label, const std::string& path)
{
    static CodecRegistry registry;
    const std::u16string widePath = Utf8ToWide(path);
    const double load = SecondsOf([&] {
        LoadedImage loaded;
        if (!LoadImageFile(registry, loaded, widePath.c_str(), 0)) {
            std::fprintf(stderr, "readers_bench: %s did not load\n", path.c_str());
            std::exit(1);
        }
        ReleaseLoadedImage(loaded);
    });
    const size_t bytes = size_t(kWidth) * kHeight * 3;
    std::vector<uint8_t> source(bytes, 0x5A);
    const double copy = SecondsOf([&] {
        std::unique_ptr<uint8_t[]> target(new uint8_t[bytes]);
        std::memcpy(target.get(), source.data(), bytes);
        volatile uint8_t sink = target[bytes / 2];
        (void)sink;
    });
    std::printf("%-28s load %7.1f ms  memcpy %7.1f ms  speed vs memcpy %.2f\n", label, load * 1e3, copy * 1e3,
                copy / load);
}

}  // namespace

int main()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nimbalo-readers-bench";
    std::filesystem::create_directories(dir);
    const std::string d = dir.string() + "/";
    const std::string tool = std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool";
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);

    std::printf("making %s fixtures in %s ...\n", size.c_str(), d.c_str());
    Run("convert -seed 1 -size " + size + " plasma:fractal -blur 0x1 -depth 8 " + d + "photo.ppm");
    Run("convert " + d + "photo.ppm -colors 256 " + d + "plain.gif");
    Run("convert " + d + "plain.gif -interlace GIF " + d + "interlaced.gif");
    Run("convert " + d + "photo.ppm -compress none " + d + "plain.tif");
    Run("convert " + d + "photo.ppm -compress RLE " + d + "packbits.tif");
    Run("convert " + d + "photo.ppm " + d + "photo.pcx");

    CompareTools("GIF 256 colours", tool + " convert " + d + "plain.gif " + d + "out.bmp",
                 "gif2rgb -1 -o " + d + "out.rgb " + d + "plain.gif", "gif2rgb");
    CompareTools("GIF 256 colours interlaced", tool + " convert " + d + "interlaced.gif " + d + "out.bmp",
                 "gif2rgb -1 -o " + d + "out.rgb " + d + "interlaced.gif", "gif2rgb");
    CompareTools("TIFF uncompressed", tool + " convert " + d + "plain.tif " + d + "out.bmp",
                 "tiff2rgba " + d + "plain.tif " + d + "out.tif", "tiff2rgba");
    CompareTools("TIFF PackBits", tool + " convert " + d + "packbits.tif " + d + "out.bmp",
                 "tiff2rgba " + d + "packbits.tif " + d + "out.tif", "tiff2rgba");
    CompareMemcpy("PCX 24-bit RLE", d + "photo.pcx");
    CompareMemcpy("PNM P6", d + "photo.ppm");

    std::filesystem::remove_all(dir);
    return 0;
}

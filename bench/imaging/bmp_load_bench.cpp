// Loading a large 24-bit BMP through the pipeline against a plain memcpy of its pixel bytes, in
// the same process. Prints the best of several runs and the speed ratio (target: at least half
// of the memory-copy speed).
#include "imaging/bmp_writer.h"
#include "imaging/builtin_codec.h"
#include "imaging/codec_registry.h"
#include "imaging/image_file.h"
#include "imaging/wide_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 7;

template <typename Work>
double BestSeconds(Work&& work)
{
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main()
{
    DibImage source;
    if (!CreateDib(source, 24, kWidth, kHeight)) return 1;
    for (int y = 0; y < kHeight; ++y)
        for (int i = 0; i < kWidth * 3; ++i) ImageRow(source, y)[i] = uint8_t(i * 7 + y);
    const std::vector<uint8_t> file = EncodeBmp(source);
    const size_t pixelBytes = size_t(ImageStride(source)) * kHeight;
    const auto path = std::filesystem::temp_directory_path() / "nimbalo-bmp-bench.bmp";
    const std::u16string widePath = Utf8ToWide(path.string());
    WriteBmpFile(source, widePath.c_str());

    // A load always fills freshly allocated memory, so the fair peer is a copy into a fresh
    // buffer (page faults included); the copy into warm memory is printed beside it.
    std::vector<uint8_t> warm(pixelBytes);
    const double warmSeconds = BestSeconds([&] { std::memcpy(warm.data(), source.bits, pixelBytes); });
    const double memcpySeconds = BestSeconds([&] {
        std::unique_ptr<uint8_t[]> fresh(new uint8_t[pixelBytes]);
        std::memcpy(fresh.get(), source.bits, pixelBytes);
        volatile uint8_t last = fresh[pixelBytes - 1];
        (void)last;
    });

    const double memoryLoadSeconds = BestSeconds([&] {
        MemoryImageFile in(file);
        DibImage image;
        CopyWide(image.path, MAX_PATH, u"x.bmp");
        BuiltinCodecEntry()->RLoadImage(&in, &image, kHostKey, 0);
        ReleaseImage(image);
    });

    CodecRegistry registry;
    const double fileLoadSeconds = BestSeconds([&] {
        LoadedImage loaded;
        LoadImageFile(registry, loaded, widePath.c_str(), 0);
        ReleaseLoadedImage(loaded);
    });

    const double mb = double(pixelBytes) / 1e6;
    std::printf("BMP %dx%d 24-bit, %.1f MB of pixels, best of %d runs\n", kWidth, kHeight, mb, kRuns);
    std::printf("  memcpy into warm memory   %7.2f ms  %6.0f MB/s\n", warmSeconds * 1e3, mb / warmSeconds);
    std::printf("  memcpy into a new buffer  %7.2f ms  %6.0f MB/s\n", memcpySeconds * 1e3, mb / memcpySeconds);
    std::printf("  load from memory          %7.2f ms  %6.0f MB/s  speed ratio %.2f of new-buffer memcpy (target >= 0.5)\n",
                memoryLoadSeconds * 1e3, mb / memoryLoadSeconds, memcpySeconds / memoryLoadSeconds);
    std::printf("  LoadImageFile (cached)    %7.2f ms  %6.0f MB/s  speed ratio %.2f of new-buffer memcpy (target >= 0.5)\n",
                fileLoadSeconds * 1e3, mb / fileLoadSeconds, memcpySeconds / fileLoadSeconds);
    ReleaseImage(source);
    std::filesystem::remove(path);
    return 0;
}

// Best wall time, over several runs, of loading each file given on the command line through
// the program's pipeline with the plug-ins of the program's folder: one line per file, in
// seconds. plugins_bench.sh sets these times against peer tools.
#include "imaging/codec_registry.h"
#include "imaging/plugin_loader.h"
#include "imaging/wide_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    CodecRegistry registry;
    LoadPlugins(registry);
    for (int i = 2; i < argc; ++i) {
        const std::u16string path = Utf8ToWide(argv[i]);
        double best = 1e9;
        for (int run = 0; run < runs; ++run) {
            LoadedImage loaded;
            const auto start = std::chrono::steady_clock::now();
            const bool loadedOk = LoadImageFile(registry, loaded, path.c_str(), 0);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ReleaseLoadedImage(loaded);
            if (!loadedOk) {
                std::fprintf(stderr, "%s: load failed (%d)\n", argv[i], loaded.lastError);
                return 1;
            }
        }
        std::printf("%.4f\n", best);
    }
    return 0;
}

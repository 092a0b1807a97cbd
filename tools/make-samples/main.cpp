// make-samples FOLDER: draws the sample pictures into FOLDER.
#include "pictures.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-samples FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make-samples: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    bool ok = true;
    ok &= WriteBmp((folder / "sunset.bmp").string(), DrawSunset(640, 480));
    ok &= WriteBmp((folder / "mandelbrot.bmp").string(), DrawMandelbrot(480, 360));
    ok &= WriteBmp((folder / "colour-bars.bmp").string(), DrawColourBars(240, 320));
    ok &= WriteBmp((folder / "ripples-8bit.bmp").string(), DrawRipples(320, 240));
    ok &= WriteBmp((folder / "moon-grey.bmp").string(), DrawMoon(300, 300));
    if (!ok) {
        std::fprintf(stderr, "make-samples: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

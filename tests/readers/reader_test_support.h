// Shared helpers of the reader tests: a scratch folder, running the independent tools that make
// and decode fixtures, and pictures as plain top-down RGB for comparison.
#pragma once

#include "imaging/codec_registry.h"
#include "imaging/dib_image.h"
#include "imaging/image_error.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture as rows of red, green, blue bytes, top line first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool operator==(const RgbPicture&) const = default;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Path(const std::string& name) const { return root_ + "/" + name; }

private:
    std::string root_;
};

// Runs a shell command line; true when it exits with 0.
bool RunTool(const std::string& commandLine);

// The raw bytes of a file (empty when it cannot be read), and writing them back.
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A binary PPM (P6, max value 255) as written by the independent tools.
RgbPicture ReadPpm(const std::string& path);

// The loaded image's pixels, through its palette where it has one.
RgbPicture ToRgb(const DibImage& image);

// Loads `path` through the program's pipeline with the built-in codecs.
struct LoadResult {
    int32_t error = -1;
    RgbPicture picture;
    int bitsPerPixel = 0;
    int frameCount = 0;
    std::u16string formatText;
};
LoadResult LoadThroughPipeline(const std::string& path, uint32_t flags = 0);
// The same through another registry (one holding plug-ins, for example).
LoadResult LoadThroughPipeline(CodecRegistry& registry, const std::string& path, uint32_t flags = 0);

// How far two pictures of the same size differ: the largest difference of any one sample, or
// -1 when the sizes differ.
int LargestDifference(const RgbPicture& a, const RgbPicture& b);

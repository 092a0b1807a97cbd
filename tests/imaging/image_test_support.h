// Helpers shared by the image tests (imaging, readers, plug-ins): fixtures made by the
// independent tools during the test, an independent PPM view of pixels, and loading through the
// real pipeline.
#pragma once

#include "imaging/codec_registry.h"
#include "imaging/codec_state.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Pixels as red, green, blue bytes, top row first, from any source.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// A fresh folder for one test's files, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The same as text, for building tool command lines.
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Runs a shell command line, its errors silenced; true when it exits with 0.
bool Shell(const std::string& command);
int ShellStatus(const std::string& command);

// Reads a binary PPM (P6, maxval 255) as written by ImageMagick or djpeg; empty on failure.
RgbPicture ReadPpm(const std::filesystem::path& path);
// Lets ImageMagick decode `path` into RGB; the independent decoder of these tests.
RgbPicture DecodeWithImageMagick(const std::filesystem::path& path);
// The image's pixels through its palette, top row first.
RgbPicture PictureOf(const DibImage& image);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Loads a file through LoadImageFile.
struct LoadResult {
    LoadResult() = default;
    LoadResult(const LoadResult&) = delete;
    ~LoadResult() { ReleaseLoadedImage(loaded); }
    CodecRegistry registry;
    LoadedImage loaded;
    int32_t error = 0;
};
void LoadFile(LoadResult& result, const std::filesystem::path& path, uint32_t flags = 0);

// What a load through the pipeline gave, kept after the image is released.
struct PipelineLoad {
    int32_t error = -1;
    RgbPicture picture;
    int bitsPerPixel = 0;
    int frameCount = 0;
    std::u16string formatText;
};
// Loads `path` with the built-in codecs, or through another registry (one holding plug-ins).
PipelineLoad LoadThroughPipeline(const std::filesystem::path& path, uint32_t flags = 0);
PipelineLoad LoadThroughPipeline(CodecRegistry& registry, const std::filesystem::path& path, uint32_t flags = 0);

// Largest difference of any channel of any pixel; INT32_MAX when the sizes differ.
int MaxDifference(const RgbPicture& a, const RgbPicture& b);

// Sets the abort flag once the reader has read a given number of times, as the user-interface
// thread would in the middle of a load.
class AbortingFile final : public ImageFile {
public:
    AbortingFile(const std::vector<uint8_t>& bytes, int readsBeforeAbort) : inner_(bytes), left_(readsBeforeAbort) {}
    size_t Read(void* buffer, size_t bytes) override
    {
        if (--left_ == 0) RequestAbort();
        return inner_.Read(buffer, bytes);
    }
    bool Seek(int64_t position) override { return inner_.Seek(position); }
    int64_t Tell() const override { return inner_.Tell(); }
    int64_t Size() const override { return inner_.Size(); }

private:
    MemoryImageFile inner_;
    int left_;
};

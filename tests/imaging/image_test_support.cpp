#include "tests/imaging/image_test_support.h"

#include "imaging/wide_text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/wait.h>

TempFolder::TempFolder()
{
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("nimbalo-imaging-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

int ShellStatus(const std::string& command)
{
    const int status = std::system(("(" + command + ") 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Shell(const std::string& command) { return ShellStatus(command) == 0; }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

RgbPicture ReadPpm(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    RgbPicture picture;
    size_t pos = 0;
    auto token = [&]() {
        std::string text;
        while (pos < bytes.size()) {
            const char c = char(bytes[pos]);
            if (c == '#') { while (pos < bytes.size() && bytes[pos] != '\n') ++pos; continue; }
            if (std::isspace(uint8_t(c))) { ++pos; if (!text.empty()) break; continue; }
            text += c;
            ++pos;
        }
        return text;
    };
    if (token() != "P6") return {};
    picture.width = std::atoi(token().c_str());
    picture.height = std::atoi(token().c_str());
    if (token() != "255") return {};
    const size_t size = size_t(picture.width) * size_t(picture.height) * 3;
    if (bytes.size() - pos < size) return {};
    picture.rgb.assign(bytes.begin() + long(pos), bytes.begin() + long(pos + size));
    return picture;
}

RgbPicture DecodeWithImageMagick(const std::filesystem::path& path)
{
    const std::filesystem::path ppm = path.string() + ".ref.ppm";
    if (!Shell("convert '" + path.string() + "' -depth 8 'PPM:" + ppm.string() + "'")) return {};
    return ReadPpm(ppm);
}

RgbPicture PictureOf(const DibImage& image)
{
    RgbPicture picture;
    picture.width = ImageWidth(image);
    picture.height = ImageHeight(image);
    const int bpp = ImageBitsPerPixel(image);
    const RGBQUAD* palette = ImagePalette(image);
    picture.rgb.reserve(size_t(picture.width) * size_t(picture.height) * 3);
    for (int y = picture.height - 1; y >= 0; --y) {
        const BYTE* row = ImageRow(image, y);
        for (int x = 0; x < picture.width; ++x) {
            if (bpp == 24) {
                picture.rgb.insert(picture.rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                const int perByte = 8 / bpp;
                const int index = (row[x / perByte] >> (8 - bpp * (x % perByte + 1))) & ((1 << bpp) - 1);
                const RGBQUAD c = palette[index];
                picture.rgb.insert(picture.rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            }
        }
    }
    return picture;
}

void LoadFile(LoadResult& result, const std::filesystem::path& path, uint32_t flags)
{
    const std::u16string wide = Utf8ToWide(path.string());
    LoadImageFile(result.registry, result.loaded, wide.c_str(), flags);
    result.error = result.loaded.lastError;
}

PipelineLoad LoadThroughPipeline(const std::filesystem::path& path, uint32_t flags)
{
    static CodecRegistry registry;
    return LoadThroughPipeline(registry, path, flags);
}

PipelineLoad LoadThroughPipeline(CodecRegistry& registry, const std::filesystem::path& path, uint32_t flags)
{
    LoadedImage loaded;
    const std::u16string wide = Utf8ToWide(path.string());
    LoadImageFile(registry, loaded, wide.c_str(), flags);
    PipelineLoad result;
    result.error = loaded.lastError;
    if (result.error == IMGERR_OK) {
        result.picture = PictureOf(loaded.image);
        result.bitsPerPixel = loaded.bitsPerPixel;
        result.frameCount = loaded.image.frameCount;
        result.formatText = loaded.image.formatText;
    }
    ReleaseLoadedImage(loaded);
    return result;
}

int MaxDifference(const RgbPicture& a, const RgbPicture& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return INT_MAX;
    int worst = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

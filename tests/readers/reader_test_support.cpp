#include "tests/readers/reader_test_support.h"

#include "imaging/wide_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nimbalo-readers-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    if (!root_.empty())
        std::filesystem::remove_all(root_, ignored);
}

bool RunTool(const std::string& commandLine)
{
    return std::system(("(" + commandLine + ") 2>/dev/null").c_str()) == 0;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

RgbPicture ReadPpm(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    RgbPicture picture;
    std::string text(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
    std::istringstream header(text);
    std::string magic;
    int maxValue = 0;
    header >> magic >> picture.width >> picture.height >> maxValue;
    if (magic != "P6" || maxValue != 255 || !header)
        return {};
    const size_t start = size_t(header.tellg()) + 1;
    const size_t size = size_t(picture.width) * size_t(picture.height) * 3;
    if (bytes.size() < start + size)
        return {};
    picture.rgb.assign(bytes.begin() + long(start), bytes.begin() + long(start + size));
    return picture;
}

RgbPicture ToRgb(const DibImage& image)
{
    RgbPicture picture;
    picture.width = ImageWidth(image);
    picture.height = ImageHeight(image);
    const int bpp = ImageBitsPerPixel(image);
    const RGBQUAD* palette = ImagePalette(image);
    for (int y = 0; y < picture.height; ++y) {
        const BYTE* row = ImageRow(image, picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            if (bpp == 24) {
                const BYTE* p = row + x * 3;
                picture.rgb.insert(picture.rgb.end(), {p[2], p[1], p[0]});
                continue;
            }
            const int bitOffset = x * bpp;
            const int index = (row[bitOffset / 8] >> (8 - bpp - bitOffset % 8)) & ((1 << bpp) - 1);
            const RGBQUAD c = palette[index];
            picture.rgb.insert(picture.rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
        }
    }
    return picture;
}

LoadResult LoadThroughPipeline(const std::string& path, uint32_t flags)
{
    static CodecRegistry registry;
    return LoadThroughPipeline(registry, path, flags);
}

LoadResult LoadThroughPipeline(CodecRegistry& registry, const std::string& path, uint32_t flags)
{
    LoadedImage loaded;
    LoadResult result;
    const std::u16string widePath = Utf8ToWide(path);
    LoadImageFile(registry, loaded, widePath.c_str(), flags);
    result.error = loaded.lastError;
    if (result.error == IMGERR_OK) {
        result.picture = ToRgb(loaded.image);
        result.bitsPerPixel = loaded.bitsPerPixel;
        result.frameCount = loaded.image.frameCount;
        result.formatText = loaded.image.formatText;
    }
    ReleaseLoadedImage(loaded);
    return result;
}

int LargestDifference(const RgbPicture& a, const RgbPicture& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return -1;
    int largest = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        largest = std::max(largest, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return largest;
}

// Screenshots of the logical screen as 24-bit PNG files, written to a temporary file first so
// a reader never sees half a file.
#include "platform/display/screen.h"
#include "platform/fs/file_replacement.h"

#include <png.h>

#include <functional>
#include <vector>

namespace {

void WriteToReplacement(png_structp png, png_bytep data, size_t size)
{
    // A failed write is remembered by the replacement, which then refuses to commit.
    static_cast<FileReplacement*>(png_get_io_ptr(png))->Write(data, size);
}

// The replacement flushes to the disk once, when it commits; libpng's own default would treat
// the pointer as a FILE.
void FlushNothing(png_structp) {}

// `fill` puts row y as red, green, blue bytes into the row it is given.
bool WritePng(FileReplacement* file, int width, int height, const std::function<void(int, png_byte*)>& fill)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(size_t(width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, WriteToReplacement, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        fill(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool SaveScreenPng(const char* path)
{
    if (!path || !*path) return false;
    const uint16_t* pixels = ScreenPixels();
    const int stride = ScreenStride(), width = ScreenWidth();
    FileReplacement file(path);
    return file.Open() &&
           WritePng(&file, width, ScreenHeight(),
                    [&](int y, png_byte* row) {
                        const uint16_t* source = pixels + size_t(y) * stride;
                        for (int x = 0; x < width; ++x) {
                            const uint16_t p = source[x];
                            const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
                            row[size_t(x) * 3] = png_byte((r << 3) | (r >> 2));
                            row[size_t(x) * 3 + 1] = png_byte((g << 2) | (g >> 4));
                            row[size_t(x) * 3 + 2] = png_byte((b << 3) | (b >> 2));
                        }
                    }) &&
           file.Commit();
}

bool SaveBgrPng(const char* path, const uint8_t* pixels, int stride, int width, int height)
{
    if (!path || !*path || !pixels) return false;
    FileReplacement file(path);
    return file.Open() &&
           WritePng(&file, width, height,
                    [&](int y, png_byte* row) {
                        const uint8_t* source = pixels + size_t(y) * size_t(stride);
                        for (int x = 0; x < width; ++x) {
                            row[size_t(x) * 3] = source[size_t(x) * 3 + 2];
                            row[size_t(x) * 3 + 1] = source[size_t(x) * 3 + 1];
                            row[size_t(x) * 3 + 2] = source[size_t(x) * 3];
                        }
                    }) &&
           file.Commit();
}

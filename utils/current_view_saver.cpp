#include "utils/current_view_saver.h"

#include "imaging/bmp_writer.h"
#include "platform/fs/file_api.h"
#include "platform/shell/message_box.h"
#include "platform/system/wide_format.h"
#include "utils/browse_file.h"
#include "utils/unique_file_name.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char16_t* kSaveFailed = u"Error saving single frame";
constexpr const char16_t* kWrongDepth = u"Save supports 1, 8 or 24 bits per pixel images only";

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Savable(int bitsPerPixel) { return bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 24; }

}  // namespace

std::u16string ProposedViewFileName(const std::u16string& picturePath)
{
    const std::u16string first = picturePath + u".frame.bmp";
    if (!Exists(first)) return first;
    for (unsigned number = 1; number <= kUniqueFileNameLimit; ++number) {
        const std::u16string name = picturePath + FormatWide(u".frame-%u.bmp", number);
        if (!Exists(name)) return name;
    }
    return first;
}

bool CopyImagePart(const DibImage& image, RECT stored, DibImage& part)
{
    const int depth = ImageBitsPerPixel(image);
    if (!image.bits || !Savable(depth)) return false;
    if (depth == 1) {
        // Whole bytes only, and never past the row's own bytes.
        stored.left &= ~7;
        stored.right = std::min<LONG>((stored.right + 7) & ~7, ImageStride(image) * 8);
    }
    const int width = stored.right - stored.left, height = stored.bottom - stored.top;
    if (width <= 0 || height <= 0) return false;
    if (!CreateDib(part, depth, width, height, ImagePalette(image), ImagePaletteSize(image))) return false;
    const size_t offset = size_t(stored.left) * size_t(depth) / 8;
    const size_t bytes = (size_t(width) * size_t(depth) + 7) / 8;
    // Memory rows run from the bottom; stored rows are counted from the top.
    const int imageHeight = ImageHeight(image);
    for (int row = 0; row < height; ++row)
        std::memcpy(ImageRow(part, row), ImageRow(image, imageHeight - stored.bottom + row) + offset, bytes);
    return true;
}

void TakeViewPart(const DibImage& image, const RECT& stored, const std::u16string& picturePath, ViewPart& part)
{
    part.pictureDepth = image.bits ? ImageBitsPerPixel(image) : 0;
    part.picturePath = picturePath;
    CopyImagePart(image, stored, part.pixels);
}

void SaveViewPart(HINSTANCE instance, HWND owner, const ViewPart& part)
{
    if (part.pictureDepth == 0) {
        MessageBox(owner, kSaveFailed, nullptr, MB_ICONHAND);
        return;
    }
    WCHAR path[MAX_PATH] = {};
    ProposedViewFileName(part.picturePath).copy(path, MAX_PATH - 1);
    if (!BrowseFile(instance, owner, path, u"bmp\0", u"Save Single Frame...", u"Save", BROWSE_SAVE | BROWSE_NEED_NAME))
        return;
    if (!Savable(part.pictureDepth)) MessageBox(owner, kWrongDepth, nullptr, MB_ICONHAND);
    else if (!part.pixels.bits || WriteBmpFile(part.pixels, path) != BmpWriteResult::Ok)
        MessageBox(owner, kSaveFailed, nullptr, MB_ICONHAND);
}

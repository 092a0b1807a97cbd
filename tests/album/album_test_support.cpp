/*
 * Gives each album test a private temporary folder tree that the platform layer uses as its device
 * root and storage card, and a codec for "tst" files that builds pictures from the text inside
 * them. TestDevice turns backslash device paths into host paths under that tree. TestCodec adds a
 * fixed table of callbacks to a registry for as long as it lives. It also stores itself in a
 * file-scope pointer, so the plain load callback can count loads and call the test's hook; that
 * pointer names the most recently built TestCodec.
 */
#include "tests/album/album_test_support.h"

#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "platform/fs/mount_table.h"
#include "platform/system/wide_text.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Set by the TestCodec constructor and cleared by its destructor; LoadTestPicture dereferences it
// unchecked, so a "tst" load must happen only while a TestCodec exists.
TestCodec* gCodec = nullptr;

// The all-null row ends the table.
const FormatRow kTestRows[] = {
    {u"Test Format", u"tst", u"tst\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

int32_t LoadTestPicture(ImageFile* file, DibImage* image, uint32_t, uint32_t)
{
    ++gCodec->loads;
    if (gCodec->onLoad) gCodec->onLoad(image->path);
    char text[64] = {};
    // Reads at most 63 bytes, so the zero-filled buffer stays terminated for sscanf.
    file->Read(text, sizeof text - 1);
    int width = 0, height = 0;
    // A file reading "fail 7" makes the load return 7 as its error code.
    if (std::sscanf(text, "fail %d", &width) == 1) return width;
    // Text that is not two numbers, or a picture that cannot be created, is reported as corrupt.
    if (std::sscanf(text, "%d %d", &width, &height) != 2 || !CreateDib(*image, 24, width, height))
        return IMGERR_CORRUPT;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Three bytes per pixel in a 24-bit row. Worked example: width 4 at x = 3 gives 3 *
            // 255 / 4 = 191 in the first byte.
            BYTE* pixel = ImageRow(*image, y) + 3 * x;
            pixel[0] = BYTE(x * 255 / width);
            pixel[1] = BYTE(y * 255 / height);
            pixel[2] = 200;
        }
    return IMGERR_OK;
}

void DeleteTestPicture(DibImage* image, CodecEntry*) { ReleaseImage(*image); }

}  // namespace

TestDevice::TestDevice()
{
    static int serial = 0;
    // The static serial keeps two devices in one process apart; the second device of process 1234
    // gets "nimbalo-album-1234-2".
    root_ = fs::temp_directory_path() / ("nimbalo-album-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(root_);
    SetDeviceRoot((root_ / "device").string());
    SetStorageCardFolder((root_ / "card").string());
}

TestDevice::~TestDevice()
{
    std::error_code error;
    // Gives the owner full rights again so remove_all can enter folders a test made unreadable;
    // the error_code overloads keep the destructor from throwing.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
}

fs::path TestDevice::Host(const std::string& devicePath) const
{
    std::string relative = devicePath;
    for (char& c : relative)
        if (c == '\\') c = '/';
    // Skips leading slashes so the join stays under root_; "\Pictures\b.jpg" becomes
    // root_/device/Pictures/b.jpg.
    return root_ / "device" / relative.substr(relative.find_first_not_of('/'));
}

fs::path TestDevice::Touch(const std::string& devicePath, const std::string& bytes) const
{
    const fs::path host = Host(devicePath);
    fs::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
    return host;
}

void TestDevice::MakeFolder(const std::string& devicePath) const { fs::create_directories(Host(devicePath)); }

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Single quotes keep spaces in the path as one shell word.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

TestCodec::TestCodec(CodecRegistry& registry) : registry_(registry)
{
    entry_.formats = kTestRows;
    entry_.RLoadImage = LoadTestPicture;
    entry_.RDeleteImage = DeleteTestPicture;
    // The registry holds a pointer to entry_, so the destructor must erase it before entry_ goes
    // away.
    registry_.entries.push_back(&entry_);
    gCodec = this;
}

TestCodec::~TestCodec()
{
    std::erase(registry_.entries, &entry_);
    gCodec = nullptr;
}

std::u16string Wide(const std::string& text) { return Utf8ToWide(text); }

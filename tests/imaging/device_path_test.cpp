// Pictures are opened by the device paths the program holds, through the device's mount table.
#include "imaging/codec_registry.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "platform/fs/mount_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A 2 x 1 24-bit BMP: one blue and one red pixel.
void WriteTinyBmp(const fs::path& path)
{
    const unsigned char bytes[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                                  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,         // info header
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        255, 0, 0, 0, 0, 255, 0, 0,                                                      // blue, red, padding
    };
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(DevicePaths, APictureOpensByItsDevicePathIgnoringCase)
{
    const fs::path root = fs::temp_directory_path() / ("nimbalo-device-path-" + std::to_string(getpid()));
    fs::create_directories(root / "My Documents");
    WriteTinyBmp(root / "My Documents" / "Tiny.bmp");
    SetDeviceRoot(root.string());
    CodecRegistry registry;
    LoadedImage loaded;
    EXPECT_TRUE(LoadImageFile(registry, loaded, u"\\My Documents\\TINY.BMP", 0)) << loaded.lastError;
    EXPECT_EQ(ImageWidth(loaded.image), 2);
    EXPECT_EQ(std::u16string(loaded.path), u"\\My Documents\\TINY.BMP");
    ReleaseLoadedImage(loaded);
    EXPECT_FALSE(LoadImageFile(registry, loaded, u"\\..\\outside.bmp", 0)) << "a path above the device root";
    EXPECT_EQ(loaded.lastError, IMGERR_OPEN);
    fs::remove_all(root);
}

}  // namespace

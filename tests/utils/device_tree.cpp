/*
 * Builds a private device root for one test under the system temp folder, then points the device
 * root, the storage card folder and the registry file at paths beside it. The destructor removes
 * all three. File and Folder make host entries below the root, and Host gives their host paths.
 */
#include "device_tree.h"

#include "platform/fs/mount_table.h"
#include "platform/registry/registry.h"
#include "platform/system/wide_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

std::string Narrow(std::u16string_view text) { return WideToUtf8(text); }

DeviceTree::DeviceTree()
{
    // The name joins the process id and the running test's name, so each test and each process
    // gets its own folder. It must be built inside a running gtest test, because
    // current_test_info() is dereferenced.
    root_ = fs::temp_directory_path() / ("nimbalo-browser-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run of the same test is cleared first.
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetDeviceRoot(root_.string());
    // The storage card is the user's home otherwise: keep tests to their own folders.
    SetStorageCardFolder(root_.string() + "-card");
    UseRegistryFile(root_.string() + "-registry.txt");
}

DeviceTree::~DeviceTree()
{
    std::error_code error;
    // Owner rights are added back to the root and to every folder below it before removal, so
    // folders a test made unenterable can still be deleted. Each call takes an error_code, so the
    // destructor never throws.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto& entry : fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, error))
        if (entry.is_directory(error)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
    fs::remove_all(root_.string() + "-card", error);
    fs::remove(root_.string() + "-registry.txt", error);
}

void DeviceTree::File(const std::string& relative, size_t size)
{
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // The file holds `size` 'x' bytes: size 0 gives an empty file, and an existing file is
    // overwritten.
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

void DeviceTree::Folder(const std::string& relative) { fs::create_directories(root_ / relative); }

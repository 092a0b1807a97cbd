// The cleaner on a private device: it empties exactly the folder it is given, and every folder
// that would reach further (empty, the root, "..", a storage card, the host's tree, links) is
// refused with every file outside the chosen folder left in place.
#include "utils/cleaner.h"

#include "platform/fs/mount_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

class CleanerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = fs::temp_directory_path() / ("nimbalo-cleaner-" + std::to_string(getpid()));
        fs::remove_all(base_);
        for (const char* folder : {"device/My Documents", "device/Temp/inner/deeper", "device/Windows", "card/Photos", "outside/keep"})
            fs::create_directories(base_ / folder);
        SetDeviceRoot((base_ / "device").string());
        SetStorageCardFolder((base_ / "card").string());
        for (const char* file : {"device/My Documents/note.txt", "device/Temp/a.tmp", "device/Temp/inner/b.tmp",
                                 "device/Temp/inner/deeper/c.tmp", "device/Windows/help.htm", "card/Photos/cat.jpg",
                                 "outside/keep/precious.txt", "outside/alone.txt"})
            std::ofstream(base_ / file) << "data";
        fs::permissions(base_ / "device/Temp/inner/b.tmp", fs::perms::owner_read, fs::perm_options::replace);
        // Links inside the folder to clean, pointing out of it.
        fs::create_directory_symlink(base_ / "outside/keep", base_ / "device/Temp/linked folder");
        fs::create_symlink(base_ / "outside/alone.txt", base_ / "device/Temp/linked file");
        fs::create_directory_symlink(base_ / "outside", base_ / "device/Outside link");
        before_ = Everything();
    }
    void TearDown() override
    {
        fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(base_);
    }

    // Every file and folder under the test's base, links not followed.
    std::set<std::string> Everything() const
    {
        std::set<std::string> all;
        for (auto it = fs::recursive_directory_iterator(base_); it != fs::recursive_directory_iterator(); ++it)
            all.insert(fs::relative(it->path(), base_).string());
        return all;
    }

    fs::path base_;
    std::set<std::string> before_;
};

TEST_F(CleanerTest, EmptiesTheFolderKeepsItAndDeletesLinksNotWhatTheyPointTo)
{
    ASSERT_TRUE(CleanFolder(u"\\Temp/"));  // a trailing slash of either kind names the same folder
    std::set<std::string> expected;
    for (const std::string& path : before_)
        if (path.rfind("device/Temp/", 0) != 0) expected.insert(path);
    EXPECT_EQ(Everything(), expected);
    EXPECT_TRUE(fs::is_directory(base_ / "device/Temp"));
    EXPECT_TRUE(fs::exists(base_ / "outside/keep/precious.txt"));
    EXPECT_TRUE(fs::exists(base_ / "outside/alone.txt"));
}

TEST_F(CleanerTest, DangerousFoldersAreRefusedAndTouchNothing)
{
    for (const char16_t* folder : {u"", u"   ", u"\\", u"/", u"\\\\", u"\\.", u"\\Temp\\..", u"\\Temp\\..\\..",
                                   u"\\..\\Temp", u"Temp", u"\\Storage Card", u"\\Storage Card\\Photos",
                                   u"\\Outside link", u"\\Outside link\\keep", u"\\Program Files\\Nimbalo", u"\\Temp\\*",
                                   u"\\My Documents\\note.txt", u"\\Temp\\linked folder"}) {
        SCOPED_TRACE(std::string(folder, folder + std::char_traits<char16_t>::length(folder)).c_str());
        EXPECT_EQ(CleanableFolder(folder), u"");
        EXPECT_FALSE(CleanFolder(folder));
    }
    EXPECT_EQ(Everything(), before_);
}

TEST_F(CleanerTest, FolderTextsAreNormalised)
{
    EXPECT_EQ(CleanableFolder(u"\\Temp"), u"\\Temp");
    EXPECT_EQ(CleanableFolder(u" /Temp//inner/./ "), u"\\Temp\\inner");
    EXPECT_EQ(CleanableFolder(u"\\Windows\\..\\Temp\\"), u"\\Temp");
    // A folder that is not there has nothing to delete, and is no danger.
    EXPECT_EQ(CleanableFolder(u"\\Windows\\Temporary Internet Files"), u"\\Windows\\Temporary Internet Files");
    EXPECT_TRUE(CleanFolder(u"\\Windows\\Temporary Internet Files"));
    EXPECT_EQ(Everything(), before_);
}

}  // namespace

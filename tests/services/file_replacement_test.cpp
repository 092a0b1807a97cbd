#include "platform/fs/file_replacement.h"
#include "platform/system/last_error.h"
#include "tests/services/file_size_limit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("nimbalo-replace-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static void Put(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Text(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Replace(const fs::path& path, const std::string& text, unsigned mode = 0666)
    {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return ReplaceFileContents(path.string(), std::span(&bytes, 1), mode);
    }
    size_t Entries() const { return size_t(std::distance(fs::directory_iterator(folder_), fs::directory_iterator())); }
    static unsigned Mode(const fs::path& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : ~0u;
    }

    fs::path folder_;
};

TEST_F(FileReplacementTest, NewContentAppearsWholeAndKeepsTheFilesPermissions)
{
    const fs::path target = folder_ / "settings.txt";
    ASSERT_TRUE(Replace(target, "first", 0600));
    EXPECT_EQ(Text(target), "first");
    EXPECT_EQ(Mode(target), 0600u) << "a new file gets the mode asked for";
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(Replace(target, "second, longer"));
    EXPECT_EQ(Text(target), "second, longer");
    EXPECT_EQ(Mode(target), 0640u) << "an existing file keeps its own";
    EXPECT_EQ(Entries(), 1u) << "no temporary file stays behind";
}

TEST_F(FileReplacementTest, WritesGoToAPrivateTemporaryFileBesideTheTarget)
{
    const fs::path target = folder_ / "clip.wav";
    Put(target, "old");
    FileReplacement file(target.string());
    ASSERT_TRUE(file.Open());
    const fs::path temporary = file.TemporaryPath();
    EXPECT_EQ(temporary.parent_path(), folder_);
    EXPECT_EQ(Mode(temporary), 0600u);
    ASSERT_TRUE(file.Write("new header and data", 19));
    ASSERT_TRUE(file.WriteAt(0, "NEW", 3));
    EXPECT_EQ(Text(target), "old") << "the target is untouched until the commit";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Text(target), "NEW header and data");
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(FileReplacementTest, ALinkAtTheTargetIsReplacedNotFollowed)
{
    const fs::path victim = folder_ / "victim.txt";
    Put(victim, "precious");
    fs::create_symlink(victim, folder_ / "album.mab");
    ASSERT_TRUE(Replace(folder_ / "album.mab", "album"));
    EXPECT_EQ(Text(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(folder_ / "album.mab"));
    EXPECT_EQ(Text(folder_ / "album.mab"), "album");
}

TEST_F(FileReplacementTest, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    const fs::path target = folder_ / "picture.bmp";
    Put(target, "old picture");

    {   // Given up without a commit.
        FileReplacement file(target.string());
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(Text(target), "old picture");
    EXPECT_EQ(Entries(), 1u);

    {
        FileSizeLimit diskFull(4096);
        EXPECT_FALSE(Replace(target, std::string(10000, 'x')));
        EXPECT_NE(GetLastError(), 0u);
    }
    EXPECT_EQ(Text(target), "old picture");
    EXPECT_EQ(Entries(), 1u);

    SetLastError(0);
    EXPECT_FALSE(Replace(folder_ / "no such folder" / "x.bmp", "x"));
    EXPECT_NE(GetLastError(), 0u);
}

}  // namespace

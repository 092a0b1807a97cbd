#include "platform/fs/file_api.h"
#include "platform/fs/mount_table.h"
#include "platform/fs/wildcard.h"
#include "platform/system/wide_text.h"
#include "tests/services/file_size_limit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

class DeviceFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = fs::temp_directory_path() / ("nimbalo-fs-" + std::to_string(getpid()));
        fs::remove_all(base_);
        root_ = base_ / "device";
        card_ = base_ / "card";
        outside_ = base_ / "outside";
        fs::create_directories(outside_);
        SetDeviceRoot(root_.string());
        SetStorageCardFolder(card_.string());
    }
    void TearDown() override
    {
        fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(base_);
    }
    static void Touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p) << text; }
    std::set<std::u16string> List(const char16_t* pattern)
    {
        std::set<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern, &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do names.insert(data.cFileName);
        while (FindNextFileW(h, &data));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    }
    fs::path base_, root_, card_, outside_;
};

TEST_F(DeviceFilesTest, FreshDeviceHasItsFoldersAndPathsIgnoreCase)
{
    for (const char* folder : {"My Documents", "Temp", "Windows/Temporary Internet Files"})
        EXPECT_TRUE(fs::is_directory(root_ / folder)) << folder;
    EXPECT_TRUE(fs::file_size(root_ / "Windows" / "Nimbalo.htm") > 10000) << "help document installed";
    Touch(root_ / "My Documents" / "Beach.JPG");
    EXPECT_EQ(DevicePathToHost(u"\\my documents\\beach.jpg"), (root_ / "My Documents" / "Beach.JPG").string());
    EXPECT_EQ(DevicePathToHost(u"/My Documents/./new.bmp"), (root_ / "My Documents" / "new.bmp").string());
    EXPECT_EQ(DevicePathToHost(u"\\Temp\\..\\My Documents"), (root_ / "My Documents").string());
    EXPECT_FALSE(DevicePathToHost(u"\\..\\etc\\passwd"));
    EXPECT_FALSE(DevicePathToHost(u"\\Temp\\..\\..\\x"));
    EXPECT_EQ(DevicePathToHost(u"\\Storage Card\\a.jpg"), (card_ / "a.jpg").string());
    EXPECT_EQ(HostPathToDevicePath((card_ / "a.jpg").string()), u"\\Storage Card\\a.jpg");
    EXPECT_EQ(HostPathToDevicePath((root_ / "My Documents").string() + "/"), u"\\My Documents");
    std::u16string outside = HostPathToDevicePath((outside_ / "clip.avi").string());
    std::u16string expected = u"\\Host" + Utf8ToWide((outside_ / "clip.avi").string());
    std::replace(expected.begin(), expected.end(), u'/', u'\\');
    EXPECT_EQ(outside, expected);
    EXPECT_EQ(DevicePathToHost(outside), (outside_ / "clip.avi").string());
}

TEST_F(DeviceFilesTest, ReadWriteSeekAndTimes)
{
    HANDLE f = CreateFileW(u"\\My Documents\\data.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(f, "hello world", 11, &done, nullptr));
    EXPECT_EQ(done, 11u);
    CloseHandle(f);
    EXPECT_EQ(CreateFileW(u"\\My Documents\\none", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    f = CreateFileW(u"\\MY DOCUMENTS\\DATA.BIN", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(f, nullptr), 11u);
    EXPECT_EQ(SetFilePointer(f, -5, nullptr, FILE_END), 6u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(f, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 5u) << "short count at the end";
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(SetFilePointer(f, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(f, nullptr, nullptr, &written));
    CloseHandle(f);
    EXPECT_FALSE(CloseHandle(f)) << "a closed handle stays closed";

    // 1601-based: now is about 1.3e17 units, and agrees with the broken-down clock.
    SYSTEMTIME asCalendar, now;
    ASSERT_TRUE(FileTimeToSystemTime(&written, &asCalendar));
    GetSystemTime(&now);
    EXPECT_EQ(asCalendar.wYear, now.wYear);
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&asCalendar, &back));
    EXPECT_LT(FileTimeToUint64(written) - FileTimeToUint64(back), 10000u) << "within a millisecond";
    SYSTEMTIME epoch{1970, 1, 4, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &back));
    EXPECT_EQ(FileTimeToUint64(back), 116444736000000000ull);
}

TEST_F(DeviceFilesTest, AttributesAndDeletion)
{
    Touch(root_ / "Temp" / "a.txt");
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\a.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesW(u"\\Temp"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"\\Storage Card"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_STORAGE_CARD);
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\none"), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\a.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesW(u"\\Temp\\a.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\a.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\a.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(u"\\Temp\\a.txt"));
    EXPECT_FALSE(fs::exists(root_ / "Temp" / "a.txt"));

    ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\sub", nullptr));
    Touch(root_ / "Temp" / "sub" / "f");
    EXPECT_FALSE(RemoveDirectoryW(u"\\Temp\\sub"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    ASSERT_TRUE(MoveFileW(u"\\Temp\\sub\\f", u"\\My Documents\\g"));
    EXPECT_TRUE(RemoveDirectoryW(u"\\Temp\\sub"));
    Touch(root_ / "Temp" / "h");
    EXPECT_FALSE(MoveFileW(u"\\Temp\\h", u"\\My Documents\\g")) << "no silent overwrite";
    EXPECT_FALSE(RemoveDirectoryW(u"\\Storage Card")) << "a mount point stays";
}

TEST_F(DeviceFilesTest, CopiesNeverLoseTheFileTheyWereToReplace)
{
    Touch(root_ / "Temp" / "big", std::string(10000, 'b'));
    Touch(root_ / "Temp" / "old", "old");
    EXPECT_FALSE(CopyFileW(u"\\Temp\\big", u"\\Temp\\old", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    {
        FileSizeLimit diskFull(4096);
        EXPECT_FALSE(CopyFileW(u"\\Temp\\big", u"\\Temp\\old", FALSE));
        EXPECT_FALSE(CopyFileW(u"\\Temp\\big", u"\\Temp\\new", TRUE));
    }
    EXPECT_EQ(fs::file_size(root_ / "Temp" / "old"), 3u) << "a failed copy keeps the old file";
    EXPECT_FALSE(fs::exists(root_ / "Temp" / "new")) << "and leaves no new one";
    EXPECT_EQ(List(u"\\Temp\\*").size(), 2u);
    ASSERT_TRUE(CopyFileW(u"\\Temp\\big", u"\\Temp\\old", FALSE));
    ASSERT_TRUE(CopyFileW(u"\\Temp\\big", u"\\Temp\\new", TRUE));
    EXPECT_EQ(fs::file_size(root_ / "Temp" / "old"), 10000u);
    EXPECT_EQ(fs::file_size(root_ / "Temp" / "new"), 10000u);
}

TEST_F(DeviceFilesTest, LinksCannotLeadDeletionsOutOfTheDevice)
{
    Touch(outside_ / "precious.txt");
    fs::create_directory_symlink(outside_, root_ / "Temp" / "link");
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\link\\precious.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(MoveFileW(u"\\Temp\\link\\precious.txt", u"\\Temp\\stolen.txt"));
    EXPECT_TRUE(fs::exists(outside_ / "precious.txt"));
    EXPECT_TRUE(DeleteFileW(u"\\Temp\\link")) << "the link itself may go";
    EXPECT_TRUE(fs::exists(outside_ / "precious.txt"));
    std::u16string hosted = HostPathToDevicePath((outside_ / "precious.txt").string());
    EXPECT_FALSE(DeleteFileW(hosted.c_str())) << "nothing is deleted through the host mount";
}

TEST_F(DeviceFilesTest, WildcardsIgnoreCase)
{
    struct Case { const char16_t* pattern; const char16_t* name; bool match; };
    const Case cases[] = {
        {u"*", u"README", true},       {u"*.*", u"README", true},     {u"*.*", u"a.b.c", true},
        {u"*.jpg", u"X.JPG", true},    {u"*.jpg", u"x.jpeg", false},  {u"RImg*.dll", u"rimgtiff.DLL", true},
        {u"?.bmp", u"ab.bmp", false},  {u"?.bmp", u"\u00c9.BMP", true}, {u"*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << WideToUtf8(c.pattern) << " " << WideToUtf8(c.name);

    for (const char* name : {"b.JPG", "a.jpg", "notes.txt", "NoDot", ".hidden"})
        Touch(root_ / "My Documents" / name);
    fs::create_directory(root_ / "My Documents" / "Album");
    EXPECT_EQ(List(u"\\My Documents\\*.jpg"), (std::set<std::u16string>{u"a.jpg", u"b.JPG"}));
    EXPECT_EQ(List(u"\\My Documents\\*.*").size(), 6u);
    EXPECT_EQ(List(u"\\My Documents\\NODOT"), (std::set<std::u16string>{u"NoDot"}));
    EXPECT_TRUE(List(u"\\My Documents\\*.gif").empty());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    auto root = List(u"\\*");
    EXPECT_TRUE(root.count(u"My Documents") && root.count(u"Storage Card") && root.count(u"Windows"));

    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"\\*", &data);
    bool sawCard = false;
    do sawCard |= std::u16string(data.cFileName) == u"Storage Card" && (data.dwFileAttributes & FILE_ATTRIBUTE_STORAGE_CARD);
    while (FindNextFileW(h, &data));
    FindClose(h);
    EXPECT_TRUE(sawCard);
    h = FindFirstFileW(u"\\My Documents\\.hidden", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(data.nFileSizeLow, 1u);
    FindClose(h);
}

TEST_F(DeviceFilesTest, AFolderOnlySearchListsFoldersAndLinksToThem)
{
    Touch(root_ / "My Documents" / "a.jpg");
    fs::create_directory(root_ / "My Documents" / "Album");
    fs::create_directory_symlink(root_ / "Temp", root_ / "My Documents" / "To Temp");
    fs::create_symlink(root_ / "My Documents" / "a.jpg", root_ / "My Documents" / "to a.jpg");
    std::set<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileExW(u"\\My Documents\\*", FindExInfoStandard, &data, FindExSearchLimitToDirectories, nullptr, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do names.insert(data.cFileName);
    while (FindNextFileW(h, &data));
    FindClose(h);
    EXPECT_EQ(names, (std::set<std::u16string>{u"Album", u"To Temp"}));
}

TEST_F(DeviceFilesTest, TempNamesAndFreeSpace)
{
    char16_t folder[MAX_PATH], name1[MAX_PATH], name2[MAX_PATH];
    ASSERT_EQ(GetTempPathW(MAX_PATH, folder), 6u);
    EXPECT_EQ(std::u16string(folder), u"\\Temp\\");
    UINT a = GetTempFileNameW(folder, u"_w~xyz", 0, name1);
    UINT b = GetTempFileNameW(folder, u"_w~", 0, name2);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(std::u16string(name1), std::u16string(name2));
    EXPECT_EQ(std::u16string(name1).rfind(u"\\Temp\\_w~", 0), 0u);
    EXPECT_NE(GetFileAttributesW(name1), INVALID_FILE_ATTRIBUTES) << "created so nobody else takes it";
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\Storage Card", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
}

}  // namespace

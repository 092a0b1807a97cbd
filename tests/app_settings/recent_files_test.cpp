#include "framework/recent_files.h"
#include "platform/registry/registry.h"
#include "platform/shell/menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("nimbalo-recent-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        UseRegistryFile((folder_ / "registry.txt").string());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(RecentFilesTest, KeepsFourNewestFirstWithoutDuplicates)
{
    RecentFileList list;
    EXPECT_TRUE(list.Load().empty());
    auto items = list.MenuItems(u"No recent file");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, kNoRecentFileId);
    EXPECT_TRUE(items[0].greyed);

    for (const char16_t* path : {u"\\a.jpg", u"\\b.jpg", u"\\c.jpg", u"\\d.jpg", u"\\e.jpg"})
        list.Add(path);
    EXPECT_EQ(list.Load(), (std::vector<std::u16string>{u"\\e.jpg", u"\\d.jpg", u"\\c.jpg", u"\\b.jpg"}));
    list.Add(u"\\C.JPG");
    EXPECT_EQ(list.Load(), (std::vector<std::u16string>{u"\\C.JPG", u"\\e.jpg", u"\\d.jpg", u"\\b.jpg"}));
    char16_t path[MAX_PATH];
    ASSERT_TRUE(list.Get(17030, path));
    EXPECT_EQ(std::u16string(path), u"\\e.jpg");
    EXPECT_FALSE(list.Get(17033, path));
    EXPECT_FALSE(list.Get(17028, path));
    items = list.MenuItems(u"No recent file");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].id, 17032u);
    EXPECT_EQ(items[3].text, u"&4 \\b.jpg");
}

TEST_F(RecentFilesTest, ACountBeyondFourOrEmptyEntriesAreTolerated)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Quorvane\\Nimbalo\\RecentPaths\\RecentFiles", 0, nullptr, 0,
                             KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    BYTE count[4] = {200, 0, 0, 0};
    RegSetValueEx(key, u"FCount", 0, REG_BINARY, count, 4);
    std::u16string one = u"\\one.bmp";
    RegSetValueEx(key, u"File1", 0, REG_SZ, reinterpret_cast<const BYTE*>(one.c_str()), DWORD((one.size() + 1) * 2));
    RegCloseKey(key);
    EXPECT_EQ(RecentFileList().Load(), (std::vector<std::u16string>{u"\\one.bmp"}));
}

TEST_F(RecentFilesTest, MenuIsRebuiltInPlace)
{
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 100, u"Before");
    AppendMenu(popup, MF_STRING, 200, u"After");
    RecentFileList list;
    list.Attach(popup, 1);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 1), kNoRecentFileId);
    EXPECT_TRUE(GetMenuState(popup, kNoRecentFileId, MF_BYCOMMAND) & MF_GRAYED);
    list.Add(u"\\My Documents\\a\\b.jpg");
    list.Add(u"\\photo.jpg");
    ASSERT_EQ(GetMenuItemCount(popup), 4);
    EXPECT_EQ(GetMenuItemID(popup, 0), 100u);
    EXPECT_EQ(GetMenuItemID(popup, 1), 17029u);
    EXPECT_EQ(GetMenuItemID(popup, 2), 17030u);
    EXPECT_EQ(GetMenuItemID(popup, 3), 200u);
    char16_t text[64];
    GetMenuString(popup, 17030, text, 64, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"&2 ...\\b.jpg");
    DestroyMenu(popup);
}

TEST(RecentFileMenu, ShortensToTheLastName)
{
    struct Case { const char16_t* path; const char16_t* text; };
    const Case cases[] = {
        {u"\\photo.jpg", u"&1 \\photo.jpg"},
        {u"\\My Documents\\a\\b.jpg", u"&1 ...\\b.jpg"},
        {u"\\My Documents\\Album\\", u"&1 ...\\Album\\"},
        {u"\\My Documents\\*.*", u"&1 \\My Documents\\*.*"},  // "*.*" holds no letter
        {u"nofolder.jpg", u"&1 nofolder.jpg"},
        {u"\\\\\\", u"&1 \\\\\\"},
        {u"", u"&1 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentFileList::MenuText(0, c.path), c.text);
    EXPECT_EQ(RecentFileList::MenuText(3, u"\\x\\y.gif"), u"&4 ...\\y.gif");
}

}  // namespace

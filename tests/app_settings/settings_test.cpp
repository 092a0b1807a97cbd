#include "app/settings_block.h"
#include "framework/registry_key.h"
#include "framework/streaming_settings.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("nimbalo-settings-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = (folder_ / "registry.txt").string();
        UseRegistryFile(file_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static void Put(const char16_t* name, DWORD value)
    {
        RegistryKey key(kProgramKey, HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(key.Open(u"Options", true));
        key.WriteNumber(name, value);
    }
    static SettingsBlock Loaded()
    {
        SettingsBlock block;
        std::memset(&block, 0xAB, sizeof block);  // every field must be set by loading
        LoadSettings(&block);
        return block;
    }
    fs::path folder_;
    std::string file_;
};

TEST_F(SettingsTest, FirstRunGivesTheDefaults)
{
    SettingsBlock b = Loaded();
    EXPECT_EQ(std::u16string(b.currentFile), u"\\My Documents\\*.*");
    EXPECT_EQ(b.secondPath[0], 0);
    EXPECT_EQ(b.bkgColor, 0u);
    EXPECT_EQ(b.autoZoomToFit, 1u);
    EXPECT_EQ(b.slideDelay, 5u);
    EXPECT_EQ(b.slideInFullScreen, 1u);
    EXPECT_EQ(b.wndOnStartSlides, 1u);
    EXPECT_EQ(b.prevPosition, 0u);
    EXPECT_EQ(b.prevFileName, 1u);
    EXPECT_EQ(b.prevVertScroller, 1u);
    EXPECT_EQ(b.prevSynchronice, 1u);
    EXPECT_EQ(b.httpPreload, 1000u);
    EXPECT_EQ(std::u16string(b.cleanerFolder[2]), u"\\Windows\\Temporary Internet Files");
    EXPECT_EQ(b.cleanerCheck[0] | b.cleanerCheck[1] | b.cleanerCheck[2] | b.cleanerAutoOnExit, 0u);
    EXPECT_EQ(HttpPreloadMilliseconds(), 1000u);
}

TEST_F(SettingsTest, FixUpsAndMalformedValues)
{
    struct Case { DWORD preload, landscape, expectedPreload, expectedLandscape; };
    for (Case c : {Case{50, 7, 100, 0}, Case{99999, 2, 10000, 2}, Case{2500, 1, 2500, 1}}) {
        Put(u"HTTPPreload", c.preload);
        Put(u"LandscapeMode", c.landscape);
        Put(u"LoadInReducedSize", 1);
        SettingsBlock b = Loaded();
        EXPECT_EQ(b.httpPreload, c.expectedPreload);
        EXPECT_EQ(HttpPreloadMilliseconds(), c.expectedPreload);
        EXPECT_EQ(b.landscapeMode, c.expectedLandscape);
        EXPECT_EQ(b.loadInReducedSize, 0u);
    }
    // A value of the wrong size is ignored and replaced at the next save.
    HKEY key;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Quorvane\\Nimbalo\\Options", 0, nullptr, 0, KEY_WRITE, nullptr,
                             &key, nullptr), ERROR_SUCCESS);
    BYTE two[2] = {9, 0};
    RegSetValueEx(key, u"SlideDelay", 0, REG_BINARY, two, 2);
    SettingsBlock b = Loaded();
    EXPECT_EQ(b.slideDelay, 5u);
    // Nor is a text that happens to be 4 bytes long ("7" and its terminator).
    const char16_t seven[] = u"7";
    RegSetValueEx(key, u"SlideDelay", 0, REG_SZ, reinterpret_cast<const BYTE*>(seven), sizeof seven);
    RegCloseKey(key);
    b = Loaded();
    EXPECT_EQ(b.slideDelay, 5u);
    SaveSettings(b);
    RegistryKey check(kProgramKey, HKEY_LOCAL_MACHINE);
    DWORD delay = 0;
    ASSERT_TRUE(check.Open(u"Options", false));
    EXPECT_TRUE(check.ReadNumber(u"SlideDelay", &delay));
    EXPECT_EQ(delay, 5u);
}

TEST_F(SettingsTest, SavedSettingsSurviveARestart)
{
    SettingsBlock b = Loaded();
    std::u16string file = u"\\Storage Card\\Holiday\\beach.jpg";
    std::copy(file.begin(), file.end() + 1, b.currentFile);
    b.bkgColor = 0x00FF8000;
    b.slideDirection = 2;
    b.cleanerCheck[1] = 1;
    std::u16string url = u"http://example.com/a.avi";
    std::copy(url.begin(), url.end() + 1, RecentUrls()[0]);
    SaveSettings(b);

    RecentUrls()[0][0] = 0;
    UseRegistryFile(file_);  // a new run
    SettingsBlock again = Loaded();
    EXPECT_EQ(std::u16string(again.currentFile), file);
    EXPECT_EQ(again.bkgColor, 0x00FF8000u);
    EXPECT_EQ(again.slideDirection, 2u);
    EXPECT_EQ(again.cleanerCheck[1], 1u);
    EXPECT_EQ(std::u16string(RecentUrls()[0]), url);
    EXPECT_EQ(RecentUrls()[1][0], 0);
}

TEST_F(SettingsTest, EmptyTextsAndLinkFilesAreNotStored)
{
    SettingsBlock b = Loaded();
    std::u16string folder = u"\\My Documents\\Old";
    std::copy(folder.begin(), folder.end() + 1, b.cleanerFolder[0]);
    std::u16string photo = u"\\photo.jpg";
    std::copy(photo.begin(), photo.end() + 1, b.currentFile);
    SaveSettings(b);
    b.cleanerFolder[0][0] = 0;  // cleared in the Options sheet
    std::u16string link = u"\\My Documents\\temp.url";
    std::copy(link.begin(), link.end() + 1, b.currentFile);
    SaveSettings(b);
    SettingsBlock again = Loaded();
    EXPECT_EQ(std::u16string(again.cleanerFolder[0]), folder) << "the old text comes back";
    EXPECT_EQ(std::u16string(again.currentFile), photo) << "a link file is never remembered";
}

TEST_F(SettingsTest, AFileNameTooLongToReadBackIsNotStored)
{
    ASSERT_TRUE(StoreFileName(u"\\photo.jpg"));
    const std::u16string longPath = u"\\" + std::u16string(300, u'x') + u".jpg";
    EXPECT_FALSE(StoreFileName(longPath.c_str()));
    EXPECT_FALSE(StoreFileName(u"\\page.url"));
    EXPECT_EQ(ReadFileName(), u"\\photo.jpg") << "the previous file stays, never a cut one";
    EXPECT_EQ(std::u16string(Loaded().currentFile), u"\\photo.jpg");
}

TEST_F(SettingsTest, ASecondCopyHandsItsFileToTheFirst)
{
    pid_t child = fork();
    if (child == 0) {
        UseRegistryFile(file_);
        StoreFileName(u"\\Storage Card\\new.gif");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    RegistryKey key(kProgramKey, HKEY_LOCAL_MACHINE);
    char16_t name[MAX_PATH];
    ASSERT_TRUE(key.Open(u"Options", false));
    ASSERT_TRUE(key.ReadText(u"FileName", name, MAX_PATH));
    EXPECT_EQ(std::u16string(name), u"\\Storage Card\\new.gif");
}

TEST_F(SettingsTest, RegistryKeyPathsAccumulateAndTextsAreCut)
{
    RegistryKey key(u"Software\\Quorvane", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(std::u16string(key.Path()), u"Software\\Quorvane\\");
    ASSERT_TRUE(key.Open(u"A", true));
    ASSERT_TRUE(key.Open(u"\\B", true));
    EXPECT_EQ(std::u16string(key.Path()), u"Software\\Quorvane\\A\\B");
    std::u16string longText(400, u'x');
    ASSERT_TRUE(key.WriteText(u"Long", longText.c_str()));
    char16_t buffer[MAX_PATH];
    ASSERT_TRUE(key.ReadText(u"Long", buffer, MAX_PATH));
    EXPECT_EQ(std::u16string(buffer).size(), 259u);
    DWORD number = 0;
    EXPECT_FALSE(key.ReadNumber(u"Long", &number)) << "not 4 bytes";
    EXPECT_FALSE(key.ReadText(u"Missing", buffer, MAX_PATH));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(RegistryKey::SetKeyText(HKEY_CLASSES_ROOT, u".jpg", nullptr, u"jpgfile"));
    RegistryKey classes(u"", HKEY_CLASSES_ROOT);
    ASSERT_TRUE(classes.Open(u".jpg", false));
    ASSERT_TRUE(classes.ReadText(nullptr, buffer, MAX_PATH));
    EXPECT_EQ(std::u16string(buffer), u"jpgfile");
}

}  // namespace

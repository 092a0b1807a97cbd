#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("nimbalo-registry-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = (folder_ / "registry.txt").string();
        UseRegistryFile(file_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static LONG WriteNumber(const char16_t* key, const char16_t* name, uint32_t value)
    {
        HKEY h;
        LONG r = RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
        if (r != ERROR_SUCCESS)
            return r;
        uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        RegSetValueEx(h, name, 0, REG_BINARY, bytes, 4);
        return RegCloseKey(h);
    }

    static bool ReadNumber(const char16_t* key, const char16_t* name, uint32_t* value)
    {
        HKEY h;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        DWORD type = 0, size = 4;
        uint8_t bytes[4];
        LONG r = RegQueryValueEx(h, name, nullptr, &type, bytes, &size);
        RegCloseKey(h);
        *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
        return r == ERROR_SUCCESS && type == REG_BINARY && size == 4;
    }

    std::string FileText() const
    {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder_;
    std::string file_;
};

TEST_F(RegistryTest, ValuesSurviveARestartInAReadableFile)
{
    ASSERT_EQ(WriteNumber(u"Software\\Quorvane\\Nimbalo\\Options", u"SlideDelay", 7), ERROR_SUCCESS);
    HKEY h;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Quorvane\\Nimbalo\\Options", 0, nullptr, 0, KEY_WRITE,
                             nullptr, &h, nullptr), ERROR_SUCCESS);
    std::u16string text = u"\\My Documents\\\"quoted\" \u00e9t\u00e9.jpg";
    RegSetValueEx(h, u"FileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * 2));
    ASSERT_EQ(RegCloseKey(h), ERROR_SUCCESS);

    EXPECT_NE(FileText().find("\"SlideDelay\"=bin32:7"), std::string::npos) << FileText();

    UseRegistryFile(file_);  // as a new process would
    uint32_t value = 0;
    EXPECT_TRUE(ReadNumber(u"software\\QUORVANE\\nimbalo\\options", u"slidedelay", &value));
    EXPECT_EQ(value, 7u);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Quorvane\\Nimbalo\\Options", 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueEx(h, u"FileName", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, (text.size() + 1) * 2);
    std::u16string back(size / 2, u'?');
    DWORD small = 4;
    EXPECT_EQ(RegQueryValueEx(h, u"FileName", nullptr, &type, reinterpret_cast<BYTE*>(back.data()), &small), ERROR_MORE_DATA);
    ASSERT_EQ(RegQueryValueEx(h, u"FileName", nullptr, &type, reinterpret_cast<BYTE*>(back.data()), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(back, text + u'\0');
    RegCloseKey(h);
}

TEST_F(RegistryTest, MissingKeysAndValuesAndReadOnlyHandles)
{
    HKEY h;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Nowhere", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(WriteNumber(u"Software\\A\\B", u"x", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\A", 0, KEY_READ, &h), ERROR_SUCCESS) << "parents exist";
    DWORD size = 4;
    BYTE data[4];
    EXPECT_EQ(RegQueryValueEx(h, u"x", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueEx(h, u"x", 0, REG_BINARY, data, 4), ERROR_ACCESS_DENIED);
    RegCloseKey(h);
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
    // Keys of the two roots are separate.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u"Software\\A", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DamagedFileIsSetAsideAndDefaultsUsed)
{
    // A key nested hundreds deep: each level would keep its own full path.
    std::string deepKey = "[HKEY_LOCAL_MACHINE";
    for (int level = 0; level < 300; ++level)
        deepKey += "\\k";
    for (const std::string& damage :
         {std::string("garbage\n"), std::string("Nimbalo registry 99\n"), std::string("Nimbalo registry 1\n\"x\"=bin32:1\n"),
          std::string("Nimbalo registry 1\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=bin32:99999999999\n"),
          "Nimbalo registry 1\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=bin32:1\n" + deepKey + "]\n"}) {
        SCOPED_TRACE(damage);
        { std::ofstream(file_) << damage; }
        testing::internal::CaptureStderr();
        UseRegistryFile(file_);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("damaged"), std::string::npos);
        uint32_t value;
        EXPECT_FALSE(ReadNumber(u"A", u"x", &value));
        int kept = 0;
        for (auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().find("registry.txt.damaged-") == 0) {
                std::ifstream in(entry.path());
                std::stringstream s;
                s << in.rdbuf();
                EXPECT_EQ(s.str(), damage);
                fs::remove(entry.path());
                ++kept;
            }
        EXPECT_EQ(kept, 1);
        ASSERT_EQ(WriteNumber(u"A", u"x", 3), ERROR_SUCCESS) << "starts afresh";
        fs::remove(file_);
    }
}

TEST_F(RegistryTest, KeyPathsAreLimitedTo255Characters)
{
    // "HKEY_LOCAL_MACHINE\" takes 19 of them.
    const std::u16string longest = u"Software\\" + std::u16string(255 - 19 - 9, u'n');
    const std::u16string tooLong = longest + u"n";
    ASSERT_EQ(WriteNumber(longest.c_str(), u"x", 5), ERROR_SUCCESS);
    HKEY h;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, tooLong.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_INVALID_PARAMETER);
    testing::internal::CaptureStderr();
    UseRegistryFile(file_);  // what the functions wrote reads back whole
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    uint32_t value = 0;
    EXPECT_TRUE(ReadNumber(longest.c_str(), u"x", &value));
    EXPECT_EQ(value, 5u);
}

TEST_F(RegistryTest, AFailedWriteKeepsTheOldFile)
{
    ASSERT_EQ(WriteNumber(u"Software\\Quorvane\\Nimbalo\\Options", u"SlideDelay", 5), ERROR_SUCCESS);
    std::string before = FileText();
    // A child with a tiny file-size limit stands in for a full disk.
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        LONG result = WriteNumber(u"Software\\Quorvane\\Nimbalo\\Options", u"SlideDelay", 9);
        _exit(result == ERROR_WRITE_FAULT ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported";
    EXPECT_EQ(FileText(), before);
    for (auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "no temporary left behind";
}

TEST_F(RegistryTest, TwoProcessesShareTheFile)
{
    ASSERT_EQ(WriteNumber(u"Software\\Quorvane\\Nimbalo\\Options", u"SlideDelay", 5), ERROR_SUCCESS);
    // The second copy writes FileName while the first keeps its own unsaved change.
    HKEY mine;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Quorvane\\Nimbalo\\Options", 0, nullptr, 0, KEY_WRITE,
                             nullptr, &mine, nullptr), ERROR_SUCCESS);
    BYTE three[4] = {3, 0, 0, 0};
    RegSetValueEx(mine, u"SlideDirection", 0, REG_BINARY, three, 4);
    pid_t child = fork();
    if (child == 0) {
        UseRegistryFile(file_);
        _exit(WriteNumber(u"Software\\Quorvane\\Nimbalo", u"FileName", 42) == ERROR_SUCCESS ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    uint32_t value = 0;
    EXPECT_TRUE(ReadNumber(u"Software\\Quorvane\\Nimbalo", u"FileName", &value));
    EXPECT_EQ(value, 42u);
    ASSERT_EQ(RegCloseKey(mine), ERROR_SUCCESS);
    UseRegistryFile(file_);
    EXPECT_TRUE(ReadNumber(u"Software\\Quorvane\\Nimbalo", u"FileName", &value));
    EXPECT_EQ(value, 42u) << "the first copy's save merges instead of overwriting";
    EXPECT_TRUE(ReadNumber(u"Software\\Quorvane\\Nimbalo\\Options", u"SlideDirection", &value));
    EXPECT_EQ(value, 3u);
}

}  // namespace

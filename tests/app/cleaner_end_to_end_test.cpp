// The cleaner in the real program on a temporary device: the manual run asks first and empties
// exactly the checked folders, the run at exit asks nothing, and folders that would reach further
// than a folder of the device's own data are never cleaned.
#include "end_to_end_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace {

class CleanerEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        for (const char* folder : {"Temp/sub/deeper", "My Documents", "Windows"}) fs::create_directories(DeviceFolder() / folder);
        for (const char* file : {"Temp/a.tmp", "Temp/sub/b.tmp", "Temp/sub/deeper/c.tmp", "My Documents/keep.jpg", "Windows/Nimbalo.htm"})
            std::ofstream(DeviceFolder() / file) << "data";
        fs::create_directories(home_ / "outside");
        std::ofstream(home_ / "outside" / "precious.txt") << "data";
        fs::create_directory_symlink(home_ / "outside", DeviceFolder() / "Temp" / "link");
    }

    // The cleaner's settings as a registry file the program starts with.
    void Preset(const std::string& values) const
    {
        fs::create_directories(home_ / "config" / "nimbalo");
        std::ofstream(home_ / "config" / "nimbalo" / "registry.txt")
            << "Nimbalo registry 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Nimbalo\\Options]\n" << values;
    }

    int RunScript(const std::string& steps) const { return Run("--headless --script '" + Script("tap 120 160\nidle\n" + steps + "quit\n").string() + "'"); }

    std::set<std::string> Files() const
    {
        std::set<std::string> all;
        for (auto it = fs::recursive_directory_iterator(home_ / "data"); it != fs::recursive_directory_iterator(); ++it)
            all.insert(fs::relative(it->path(), DeviceFolder()).string());
        return all;
    }

    std::string ShotStep(const std::string& name) const { return "idle\nshot " + Shot(name).string() + "\n"; }
};

TEST_F(CleanerEndToEnd, TheManualRunAsksThenEmptiesTheCheckedFolderOnly)
{
    Preset("\"CleanerCheck2\"=bin32:1\n");
    // No: nothing goes.
    ASSERT_EQ(RunScript("command 17314\n" + ShotStep("question.png") + "tap 150 238\nidle\n"), 0);
    EXPECT_TRUE(fs::exists(DeviceFolder() / "Temp" / "sub" / "deeper" / "c.tmp"));
    // Yes (Return), then the report.
    ASSERT_EQ(RunScript("command 17314\nidle\nkey Return\n" + ShotStep("complete.png") + "key Return\nidle\n"), 0);
    EXPECT_TRUE(fs::is_directory(DeviceFolder() / "Temp"));
    EXPECT_TRUE(fs::is_empty(DeviceFolder() / "Temp"));
    EXPECT_TRUE(fs::exists(DeviceFolder() / "My Documents" / "keep.jpg"));
    EXPECT_TRUE(fs::exists(DeviceFolder() / "Windows" / "Nimbalo.htm"));
    EXPECT_TRUE(fs::exists(home_ / "outside" / "precious.txt"));
}

// The root, a climb out of the device, a storage card and a link are refused: the manual run
// says no folder is selected, and the run at exit deletes nothing.
TEST_F(CleanerEndToEnd, DangerousFoldersAreNeverCleaned)
{
    const std::set<std::string> before = Files();
    const std::string dangerous = "\"CleanerFolder1\"=sz:\"\\\\\"\n\"CleanerFolder2\"=sz:\"\\\\Temp\\\\..\\\\..\"\n"
                                  "\"CleanerFolder3\"=sz:\"\\\\Temp\\\\link\"\n"
                                  "\"CleanerCheck1\"=bin32:1\n\"CleanerCheck2\"=bin32:1\n\"CleanerCheck3\"=bin32:1\n"
                                  "\"CleanerAutoOnExit\"=bin32:1\n";
    Preset(dangerous);
    ASSERT_EQ(RunScript("command 17314\n" + ShotStep("nothing.png") + "key Return\nidle\n"), 0);
    const std::set<std::string> kept = Files();
    EXPECT_TRUE(std::includes(kept.begin(), kept.end(), before.begin(), before.end()));
    EXPECT_TRUE(fs::exists(home_ / "outside" / "precious.txt"));
    Preset(dangerous + "\"CleanerFolder2\"=sz:\"\\\\Storage Card\"\n");
    ASSERT_EQ(RunScript(""), 0);
    const std::set<std::string> after = Files();
    EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()));
}

TEST_F(CleanerEndToEnd, TheRunAtExitCleansWithoutAsking)
{
    Preset("\"CleanerCheck2\"=bin32:1\n\"CleanerAutoOnExit\"=bin32:1\n");
    ASSERT_EQ(RunScript(""), 0);
    EXPECT_TRUE(fs::is_directory(DeviceFolder() / "Temp"));
    EXPECT_TRUE(fs::is_empty(DeviceFolder() / "Temp"));
    EXPECT_TRUE(fs::exists(DeviceFolder() / "My Documents" / "keep.jpg"));
    EXPECT_TRUE(fs::exists(home_ / "outside" / "precious.txt"));
}

// Checking "Autorun on program exit" warns at once; the page's choices reach the registry on OK.
TEST_F(CleanerEndToEnd, ThePageStoresTheFoldersAndWarnsOfTheAutorun)
{
    ASSERT_EQ(RunScript("command 17020\nidle\ntap 195 282\nidle\ntap 18 115\n" + ShotStep("page.png") + "tap 18 172\n" + ShotStep("autorun.png") +
                        "key Return\nidle\ntap 163 37\nidle\n"),
              0);
    const std::string registry = RegistryText();
    EXPECT_NE(registry.find("\"CleanerCheck2\"=bin32:1"), std::string::npos) << registry;
    EXPECT_NE(registry.find("\"CleanerAutoOnExit\"=bin32:1"), std::string::npos);
    EXPECT_NE(registry.find("\"CleanerCheck1\"=bin32:0"), std::string::npos);
    EXPECT_GT(Differences(ReadPng(Shot("page.png")), ReadPng(Shot("autorun.png")), 0, 80, 240, 260), 1000)
        << "the warning opens over the page";
}

}  // namespace

// Runs the real program head-less with scripted input and looks at its screenshots and exit
// codes.
#include "end_to_end_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(EndToEnd, StartsWithTheSplashAndATapShowsTheMainLayout)
{
    const fs::path script = Script("idle\nshot " + Shot("splash.png").string() + "\ntap 120 160\nidle\nshot " +
                                   Shot("main.png").string() + "\nquit\n");
    ASSERT_EQ(Run("--headless --script '" + script.string() + "'"), 0);
    const Picture splash = ReadPng(Shot("splash.png")), main = ReadPng(Shot("main.png"));
    ASSERT_EQ(splash.width, 240);
    ASSERT_EQ(splash.height, 320);
    ASSERT_EQ(main.width, 240);

    // The splash covers the whole screen: no task bar, no menu bar, a bright photo in the middle.
    EXPECT_FALSE(IsLight(splash.At(120, 310))) << "menu bar shown over the splash";
    EXPECT_GT(splash.At(120, 100).r + splash.At(120, 100).g + splash.At(120, 100).b, 300);

    // Main layout: the dark task bar on top, the light menu bar along the bottom, the empty
    // view (its class's white: the empty "My Documents" has no picture) between them.
    EXPECT_LT(main.At(200, 3).r, 80);
    EXPECT_TRUE(IsLight(main.At(120, 310)));
    EXPECT_TRUE(IsLight(main.At(120, 160)));
    EXPECT_GT(Differences(splash, main, 0, 0, 240, 26), 1000);
}

TEST_F(EndToEnd, AMenuOpensOverTheViewAndEscapeClosesIt)
{
    const fs::path script = Script("tap 120 160\nidle\nshot " + Shot("before.png").string() + "\ntap 15 307\nidle\nshot " +
                                   Shot("open.png").string() + "\nkey Escape\nidle\nshot " + Shot("closed.png").string() +
                                   "\nquit\n");
    ASSERT_EQ(Run("--headless --script '" + script.string() + "'"), 0);
    const Picture before = ReadPng(Shot("before.png")), open = ReadPng(Shot("open.png")),
                  closed = ReadPng(Shot("closed.png"));
    ASSERT_EQ(open.width, 240);
    // The File pop-up rises from the menu bar's left end, over the view's lower left.
    EXPECT_GT(Differences(before, open, 0, 150, 120, 290), 500);
    EXPECT_EQ(Differences(before, closed, 0, 30, 240, 290), 0);
}

TEST_F(EndToEnd, ChoosingExitFromTheFileMenuEndsTheProgram)
{
    // Exit is the last item of the File pop-up, just above the menu bar. Had it not ended the
    // program, the long wait after it would still run.
    const fs::path script = Script("tap 120 160\nidle\ntap 15 307\nidle\ntap 40 283\nwait 6000\nquit\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run("--headless --script '" + script.string() + "'"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(EndToEnd, ASecondCopyHandsItsFileOverAndEnds)
{
    const fs::path picture = home_ / "photo.bmp";
    std::ofstream(picture, std::ios::binary) << "BM";  // only its existence matters here
    const fs::path ready = Shot("ready.png");
    const fs::path script = Script("tap 120 160\nidle\nshot " + ready.string() + "\nwait 4000\nidle\nshot " +
                                   Shot("after.png").string() + "\nquit\n");
    std::thread first([&] { EXPECT_EQ(Run("--headless --script '" + script.string() + "'"), 0); });
    for (int i = 0; i < 200 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(ready));

    const auto start = std::chrono::steady_clock::now();
    const fs::path errors = home_ / "second.txt";
    const int status = std::system((Environment() + "timeout 20 '" + Program() + "' --headless '" + picture.string() +
                                    "' 2>'" + errors.string() + "'")
                                       .c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the second copy kept running";
    first.join();

    // The first copy now shows the handed-over file's name in the task bar.
    const Picture before = ReadPng(ready), after = ReadPng(Shot("after.png"));
    ASSERT_EQ(after.width, 240);
    EXPECT_GT(Differences(before, after, 28, 2, 180, 24), 20);
}

// Every way out runs the shutdown of the main window: the settings are saved and the
// temporary link file goes.
TEST_F(EndToEnd, TheScriptsQuitClosesTheMainWindowLikeExit)
{
    fs::create_directories(DeviceFolder() / "My Documents");
    std::ofstream(DeviceFolder() / "My Documents" / "temp.url") << "http://example.com/clip.avi";
    const fs::path script = Script("tap 120 160\nidle\nquit\n");
    ASSERT_EQ(Run("--headless --script '" + script.string() + "'"), 0);
    EXPECT_NE(RegistryText().find("BkgColor"), std::string::npos) << "the settings were not saved";
    EXPECT_FALSE(fs::exists(DeviceFolder() / "My Documents" / "temp.url"));
}

TEST_F(EndToEnd, TerminationSignalsCloseTheMainWindowLikeExit)
{
    for (int signal : {SIGTERM, SIGINT}) {
        fs::remove_all(home_ / "config");
        fs::create_directories(home_ / "config");
        const fs::path ready = Shot("ready" + std::to_string(signal) + ".png");
        const fs::path script = Script("tap 120 160\nidle\nshot " + ready.string() + "\nwait 60000\nquit\n");
        const std::string program = Program(), scriptText = script.string();
        const std::string config = "XDG_CONFIG_HOME=" + (home_ / "config").string();
        const std::string data = "XDG_DATA_HOME=" + (home_ / "data").string();
        const std::string run = "XDG_RUNTIME_DIR=" + (home_ / "run").string();
        const char* argv[] = {program.c_str(), "--headless", "--script", scriptText.c_str(), nullptr};
        const char* envp[] = {config.c_str(), data.c_str(), run.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), const_cast<char**>(envp)), 0);
        ASSERT_TRUE(AppearsSoon(ready));
        const auto start = std::chrono::steady_clock::now();
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal << " status " << status;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_NE(RegistryText().find("BkgColor"), std::string::npos) << "signal " << signal;
    }
}

// A second copy hands over even where it could not run itself: here its fonts are hidden.
TEST_F(EndToEnd, ASecondCopyHandsOverBeforeCheckingItsOwnMachine)
{
    if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no private mount namespaces here";
    const fs::path picture = home_ / "photo.bmp";
    std::ofstream(picture, std::ios::binary) << "BM";
    const fs::path ready = Shot("ready.png");
    const fs::path script = Script("tap 120 160\nidle\nshot " + ready.string() + "\nwait 4000\nidle\nshot " +
                                   Shot("after.png").string() + "\nquit\n");
    std::thread first([&] { EXPECT_EQ(Run("--headless --script '" + script.string() + "'"), 0); });
    ASSERT_TRUE(AppearsSoon(ready));
    const fs::path empty = home_ / "no-fonts";
    fs::create_directories(empty);
    const std::string second = Environment() + "timeout 20 unshare -rm sh -c \"mount --bind '" + empty.string() +
                               "' /usr/share/fonts && exec '" + Program() + "' --headless '" + picture.string() +
                               "'\" 2>'" + (home_ / "second.txt").string() + "'";
    const int status = std::system(second.c_str());
    std::ifstream errors(home_ / "second.txt");
    const std::string errorText((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    first.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << errorText;
    const Picture before = ReadPng(ready), after = ReadPng(Shot("after.png"));
    ASSERT_EQ(after.width, 240);
    EXPECT_GT(Differences(before, after, 28, 2, 180, 24), 20) << "the first copy did not get the file";
}

TEST_F(EndToEnd, AnUnknownOptionPrintsTheUsageAndExitsWithTwo)
{
    std::string errors;
    EXPECT_EQ(Run("--no-such-option", &errors), 2);
    EXPECT_NE(errors.find("usage:"), std::string::npos);
    EXPECT_NE(errors.find("--no-such-option"), std::string::npos);
}

}  // namespace

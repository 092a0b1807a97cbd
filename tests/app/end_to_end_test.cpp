// Runs the real program head-less with scripted input and looks at its screenshots and exit
// codes.
#include <gtest/gtest.h>
#include <png.h>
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

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb At(int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Picture ReadPng(const fs::path& path)
{
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
    p.width = int(image.width);
    p.height = int(image.height);
    return p;
}

bool IsDark(Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; }
bool IsLight(Rgb c) { return c.r > 190 && c.g > 190 && c.b > 190; }

// How many pixels of a rectangle differ between two pictures.
int Differences(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            count += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return count;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::temp_directory_path() / ("nimbalo-e2e-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        for (const char* dir : {"config", "data", "run", "shots"}) fs::create_directories(home_ / dir);
        fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override { fs::remove_all(home_); }

    // A private configuration, device and socket folder, so runs never meet the user's own.
    std::string Environment() const
    {
        return "XDG_CONFIG_HOME='" + (home_ / "config").string() + "' XDG_DATA_HOME='" + (home_ / "data").string() +
               "' XDG_RUNTIME_DIR='" + (home_ / "run").string() + "' ";
    }

    std::string Program() const { return std::string(NIMBALO_BIN_DIR) + "/nimbalo"; }

    fs::path Script(const std::string& text) const
    {
        const fs::path path = home_ / "script.txt";
        std::ofstream(path) << text;
        return path;
    }

    fs::path Shot(const std::string& name) const { return home_ / "shots" / name; }

    // The settings as the program left them in its registry file.
    std::string RegistryText() const
    {
        std::ifstream in(home_ / "config" / "nimbalo" / "registry.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path DeviceFolder() const { return home_ / "data" / "nimbalo" / "device"; }

    // Waits (up to 10 s) for a file a running program writes, such as a screenshot.
    static bool AppearsSoon(const fs::path& path)
    {
        for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(path);
    }

    // Runs the program; returns its exit code (-1 when it could not be run).
    int Run(const std::string& arguments, std::string* errorOutput = nullptr) const
    {
        const fs::path errors = home_ / "stderr.txt";
        const std::string command =
            Environment() + "timeout 60 '" + Program() + "' " + arguments + " 2>'" + errors.string() + "' >/dev/null";
        const int status = std::system(command.c_str());
        if (errorOutput) {
            std::ifstream in(errors);
            errorOutput->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path home_;
};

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
    // view (black) between them.
    EXPECT_LT(main.At(200, 3).r, 80);
    EXPECT_TRUE(IsLight(main.At(120, 310)));
    EXPECT_TRUE(IsDark(main.At(120, 160)));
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
    // The File pop-up rises from the menu bar's left end: white where the view was black.
    EXPECT_TRUE(IsDark(before.At(40, 200)));
    EXPECT_TRUE(IsLight(open.At(40, 200)) || IsLight(open.At(70, 200)));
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
TEST_F(EndToEnd, HandOverComesBeforeChecks)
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

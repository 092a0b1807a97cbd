// The program reaches the desktop (SDL) only through the display and sound back ends, so that
// head-less runs, tests and another back end see every use of it.
#include "platform/controls/clipboard.h"
#include "platform/display/screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

TEST(BackEndSeam, OnlyTheBackEndsCallSdl)
{
    const std::set<std::string> backEnds = {"platform/display/sdl_backend.cpp", "platform/sound/sdl_sound_sink.cpp",
                                            "platform/sound/wave_in.cpp"};
    std::set<std::string> callers;
    const fs::path root = NIMBALO_SOURCE_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        const std::string extension = entry.path().extension().string();
        if (relative.rfind("build", 0) == 0 || relative.rfind(".git", 0) == 0 || (extension != ".cpp" && extension != ".h"))
            continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        if (text.str().find("SDL_") != std::string::npos || text.str().find("<SDL") != std::string::npos)
            callers.insert(relative);
    }
    callers.erase("tests/platform/back_end_seam_test.cpp");
    EXPECT_EQ(callers, backEnds);
}

TEST(BackEndSeam, HeadLessTheClipboardStaysInsideTheProgram)
{
    EXPECT_FALSE(SetDesktopClipboardText("x"));
    EXPECT_FALSE(DesktopClipboardText());
    SetClipboardText(u"caf\u00e9 \U0001F600");
    EXPECT_EQ(GetClipboardText(), u"caf\u00e9 \U0001F600");
}

}  // namespace

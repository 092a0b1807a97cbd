// The readers as a user of nimbalo-tool meets them: info lines, refusal messages, and pages of a
// multi-page TIFF written out with convert --frame.
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const std::string kTool = std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool";

// Runs a command and returns what it printed (standard error folded in) and its exit status.
std::pair<std::string, int> Capture(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(ReadersThroughNimbaloTool, InfoDescribesEachFormat)
{
    TempFolder dir;
    ASSERT_TRUE(Shell("convert -size 7x5 xc:red " + dir.Path("a.gif")));
    ASSERT_TRUE(Shell("convert -size 7x5 xc:red -depth 8 -compress none " + dir.Path("a.tif")));
    ASSERT_TRUE(Shell("convert -size 7x5 xc:red -compress lzw " + dir.Path("lzw.tif")));
    const auto [gif, gifStatus] = Capture(kTool + " info " + dir.Path("a.gif"));
    EXPECT_EQ(gifStatus, 0);
    EXPECT_NE(gif.find("Graphics Interchange Format\t7\t5\t8\t1\tVer.89a - LZW compression"), std::string::npos) << gif;
    const auto [tif, tifStatus] = Capture(kTool + " info " + dir.Path("a.tif"));
    EXPECT_EQ(tifStatus, 0);
    EXPECT_NE(tif.find("Tag Image File Format\t7\t5\t24\t1"), std::string::npos) << tif;
    const auto [lzw, lzwStatus] = Capture(kTool + " info " + dir.Path("lzw.tif"));
    EXPECT_EQ(lzwStatus, 1);
    EXPECT_NE(lzw.find("LZW compression no supported due to Unisys patent enforcement."), std::string::npos) << lzw;
}

TEST(ReadersThroughNimbaloTool, ConvertWritesTheChosenPage)
{
    TempFolder dir;
    ASSERT_TRUE(Shell("convert -size 6x4 xc:red xc:lime xc:blue -depth 8 -compress none " + dir.Path("p.tif")));
    ASSERT_EQ(Capture(kTool + " convert " + dir.Path("p.tif") + " " + dir.Path("p.bmp") + " --frame 2").second, 0);
    ASSERT_TRUE(Shell("convert " + dir.Path("p.bmp") + " " + dir.Path("p.ppm")));
    const RgbPicture page = ReadPpm(dir.Path("p.ppm"));
    ASSERT_EQ(page.width, 6);
    EXPECT_EQ((std::vector<uint8_t>(page.rgb.begin(), page.rgb.begin() + 3)), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(Capture(kTool + " convert " + dir.Path("p.tif") + " " + dir.Path("q.bmp") + " --frame 3").second, 1);
}

}  // namespace

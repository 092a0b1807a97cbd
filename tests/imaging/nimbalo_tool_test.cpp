// nimbalo-tool info and convert, run as a user would.
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// NIMBALO_BIN_DIR comes from the build, and every command line below starts with this path.
const std::string kTool = std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool";

// Runs the command with stdout redirected into a file in a TempFolder made for this call, then
// returns that file's whole text. The exit status is dropped, so callers compare text only.
std::string Capture(const std::string& command)
{
    TempFolder folder;
    const auto out = folder / "out.txt";
    ShellStatus(command + " > '" + out.string() + "'");
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(NimbaloTool, ExitStatusesAndInfoLines)
{
    TempFolder folder;
    const auto jpeg = folder / "p.jpg";
    // ImageMagick's -interlace plane writes a progressive JPEG, which is why the expected info
    // line ends in "progressive".
    ASSERT_TRUE(Shell("convert -size 30x20 gradient:red-blue -interlace plane '" + jpeg.string() + "'"));
    // The info line is tab-separated: the path, the format name, width 30, height 20, depth 24,
    // then 1 and the version text.
    EXPECT_EQ(Capture(kTool + " info '" + jpeg.string() + "'"),
              jpeg.string() + "\tStandard JPEG Format\t30\t20\t24\t1\tVer.1.01 - progressive\n");
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 2 covers usage errors: no command, an unknown command, too few files, a bad --screen
    // size and an unknown option. Status 1 means a named file failed. One missing file among
    // several is enough to make info return 1.
    const Case cases[] = {
        {"--help", 0},
        {"", 2},
        {"info", 2},
        {"no-such-command", 2},
        {"convert onlyone.jpg", 2},
        {"convert a.jpg b.bmp --screen 0x5", 2},
        {"convert a.jpg b.bmp --bogus", 2},
        {"info '" + jpeg.string() + "' '" + (folder / "missing.jpg").string() + "'", 1},
        {"convert '" + (folder / "missing.jpg").string() + "' '" + (folder / "o.bmp").string() + "'", 1},
        {"convert '" + jpeg.string() + "' '" + (folder / "o.bmp").string() + "' --frame 1", 1},
        {"convert '" + jpeg.string() + "' '" + (folder / "o.bmp").string() + "' --fit-screen --dither12", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellStatus(kTool + " " + c.arguments + " >/dev/null"), c.status) << c.arguments;
}

TEST(NimbaloTool, ConvertWritesWhatThePipelineLoadedAtTheRequestedSize)
{
    TempFolder folder;
    const auto jpeg = folder / "big.jpg";
    // -seed 5 gives the same plasma picture on every run, so the djpeg comparison below is
    // repeatable.
    ASSERT_TRUE(Shell("convert -seed 5 -size 1600x1200 plasma:fractal '" + jpeg.string() + "'"));
    struct Case {
        std::string options;
        std::string size;
    };
    const Case cases[] = {
        {"", "1600\t1200"},
        {"--fit-screen", "320\t240"},
        {"--fit-double", "640\t480"},
        {"--reduce", "640\t480"},
        {"--reduce --screen 480x640", "1280\t960"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto out = folder / "out.bmp";
        ASSERT_EQ(ShellStatus(kTool + " convert '" + jpeg.string() + "' '" + out.string() + "' " + c.options), 0);
        // Searching for "\t<w>\t<h>\t24\t" checks the width, the height and a 24-bit depth
        // together.
        EXPECT_NE(Capture(kTool + " info '" + out.string() + "'").find("\t" + c.size + "\t24\t"), std::string::npos);
    }
    // At full size the written pixels are exactly djpeg's with the same settings.
    const auto out = folder / "full.bmp";
    ASSERT_EQ(ShellStatus(kTool + " convert '" + jpeg.string() + "' '" + out.string() + "'"), 0);
    // djpeg's -dct fast and -nosmooth pick its fast integer transform and plain upsampling.
    ASSERT_TRUE(Shell("djpeg -dct fast -nosmooth -bmp '" + jpeg.string() + "' > '" + (folder / "ref.bmp").string() + "'"));
    EXPECT_EQ(MaxDifference(DecodeWithImageMagick(out), DecodeWithImageMagick(folder / "ref.bmp")), 0);
}

TEST(NimbaloTool, ConvertKeepsTheColoursOfATwoColourPicture)
{
    TempFolder folder;
    const auto in = folder / "flag.bmp";
    const auto out = folder / "out.bmp";
    // The rectangle 0,0 to 7,3 makes the left 8 columns yellow and leaves the other 8 blue. The
    // info check that follows requires ppmtobmp to have written this as a 1-bit file.
    ASSERT_TRUE(Shell("convert -size 16x4 xc:blue -fill yellow -draw 'rectangle 0,0 7,3' ppm:- | ppmtobmp > '" +
                      in.string() + "'"));
    ASSERT_NE(Capture(kTool + " info '" + in.string() + "'").find("\t16\t4\t1\t"), std::string::npos);
    ASSERT_EQ(ShellStatus(kTool + " convert '" + in.string() + "' '" + out.string() + "'"), 0);
    // A difference of 0 means both palette colours survived conversion exactly.
    EXPECT_EQ(MaxDifference(DecodeWithImageMagick(out), DecodeWithImageMagick(in)), 0);
}

}  // namespace

// nimbalo-tool album, run as a script would run it.
#include "tests/album/album_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Exit code and captured output of one tool run; -1 means the process did not exit normally.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built tool through the shell with both streams sent to files in scratch, then reads
// them back; each run overwrites the previous run's files.
ToolRun Tool(const std::string& arguments, const fs::path& scratch)
{
    const fs::path out = scratch / "out.txt", err = scratch / "err.txt";
    // The scratch folder is the home folder, so the device sees it as its storage card.
    const std::string command = "HOME=" + Quoted(scratch) + " XDG_DATA_HOME= " + std::string(NIMBALO_BIN_DIR) +
                                "/nimbalo-tool album " + arguments + " >" +
                                Quoted(out) + " 2>" + Quoted(err);
    ToolRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; a tool exiting with 2 gives status 2
    // here.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    run.out = o.str();
    run.err = e.str();
    return run;
}

// Mean absolute difference of two same-sized pictures read by ImageMagick as raw RGB.
double MeanDifference(const fs::path& a, const fs::path& b, const std::string& size, const fs::path& scratch)
{
    const fs::path ra = scratch / "a.rgb", rb = scratch / "b.rgb";
    // The first picture keeps its own size while the second is resized to exactly `size` (the "!"
    // ignores aspect), so the byte counts can match. A conversion failure returns 1e9, which fails
    // any threshold.
    if (!Shell("convert " + Quoted(a) + " -depth 8 rgb:" + Quoted(ra)) ||
        !Shell("convert " + Quoted(b) + " -resize " + size + "! -depth 8 rgb:" + Quoted(rb)))
        return 1e9;
    std::ifstream fa(ra, std::ios::binary), fb(rb, std::ios::binary);
    const std::string da((std::istreambuf_iterator<char>(fa)), {}), db((std::istreambuf_iterator<char>(fb)), {});
    // Raw outputs of different lengths, or empty ones, cannot be compared byte for byte.
    if (da.size() != db.size() || da.empty()) return 1e9;
    double sum = 0;
    // Bytes are read as unsigned so values above 127 are not negative; the mean lies on a 0 to 255
    // scale.
    for (size_t i = 0; i < da.size(); ++i) sum += std::abs(int(uint8_t(da[i])) - int(uint8_t(db[i])));
    return sum / double(da.size());
}

class AlbumToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name depends only on the process id, so leftovers from an earlier run are removed
        // before use.
        scratch = fs::temp_directory_path() / ("nimbalo-album-tool-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch / "pictures");
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

TEST_F(AlbumToolTest, CreateListAndThumbsRoundTrip)
{
    const fs::path pictures = scratch / "pictures";
    // The expected thumbnail sizes keep the aspect ratio within 50 by 50. Worked example: a
    // 120x160 picture scales its 160 to 50 and its 120 to 37.5, listed as 37x50; 300x200 becomes
    // 50x33.
    ASSERT_TRUE(Shell("convert -size 300x200 gradient:yellow-navy " + Quoted(pictures / "b.jpg")));
    ASSERT_TRUE(Shell("convert -size 120x160 plasma:fractal -seed 3 " + Quoted(pictures / "a.bmp")));
    ASSERT_TRUE(Shell("convert -size 40x30 gradient:green-white " + Quoted(pictures / "c.gif")));
    // The sound file with b.jpg's base name is expected as b.jpg's sound, seen at the end of row
    // 1.
    std::ofstream(pictures / "b.wav") << "RIFF";
    const fs::path album = scratch / "trip.mab";
    // Naming one picture takes in its whole folder; the listing shows a, b, c in name order.
    const ToolRun create = Tool("create " + Quoted(album) + " " + Quoted(pictures / "b.jpg"), scratch);
    ASSERT_EQ(create.status, 0) << create.err;
    const ToolRun list = Tool("list " + Quoted(album), scratch);
    ASSERT_EQ(list.status, 0) << list.err;
    std::istringstream lines(list.out);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 7u) << list.out;
    EXPECT_EQ(rows[0], "0\ta.bmp\t1\t0\t0\t-\t37x50");
    // The sound column holds a full device path, so only its start and end are checked.
    EXPECT_TRUE(rows[1].starts_with("1\tb.jpg\t1\t0\t0\t\\")) << rows[1];
    EXPECT_TRUE(rows[1].ends_with("b.wav\t50x33")) << rows[1];
    EXPECT_EQ(rows[2], "2\tc.gif\t1\t0\t0\t-\t40x30") << "a small picture keeps its size";
    // After the three entries come four album-wide rows.
    EXPECT_TRUE(rows[3].starts_with("base folder\t\\")) << rows[3];
    EXPECT_EQ(rows[4], "sound mode\tper-image");
    EXPECT_EQ(rows[5], "album sound\t-");
    EXPECT_EQ(rows[6], "album sound loops\tno");

    const ToolRun thumbs = Tool("thumbs " + Quoted(album) + " " + Quoted(scratch / "thumbs"), scratch);
    ASSERT_EQ(thumbs.status, 0) << thumbs.err;
    // Each thumbnail against ImageMagick's own reduction of the same file.
    EXPECT_LT(MeanDifference(scratch / "thumbs" / "0.bmp", pictures / "a.bmp", "37x50", scratch), 24.0);
    EXPECT_LT(MeanDifference(scratch / "thumbs" / "1.bmp", pictures / "b.jpg", "50x33", scratch), 6.0);
    EXPECT_LT(MeanDifference(scratch / "thumbs" / "2.bmp", pictures / "c.gif", "40x30", scratch), 3.0);
}

TEST_F(AlbumToolTest, BadFilesAndAlbumsGiveTheProgramsErrorAndStatusOne)
{
    const fs::path pictures = scratch / "pictures";
    ASSERT_TRUE(Shell("convert -size 30x20 xc:red " + Quoted(pictures / "good.jpg")));
    std::ofstream(pictures / "broken.jpg") << "not a picture";
    const fs::path album = scratch / "some.mab";
    // A broken file makes create exit with 1 and name the file on stderr, yet the album is still
    // written with both entries; broken.jpg sorts first, so good.jpg is index 1.
    const ToolRun create = Tool("create " + Quoted(album) + " " + Quoted(pictures), scratch);
    EXPECT_EQ(create.status, 1);
    EXPECT_NE(create.err.find("broken.jpg: "), std::string::npos) << create.err;
    const ToolRun list = Tool("list " + Quoted(album), scratch);
    EXPECT_EQ(list.status, 0) << "the album holds both entries";
    EXPECT_NE(list.out.find("1\tgood.jpg\t1\t0\t0\t-\t30x20"), std::string::npos) << list.out;

    std::ofstream(scratch / "bad.mab") << "RAB 101 and so on";
    ToolRun bad = Tool("list " + Quoted(scratch / "bad.mab"), scratch);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Image contain not supported format version."), std::string::npos) << bad.err;
    // Here the version is accepted and the data stops short, so the expected error is about
    // corrupted data rather than the version.
    std::ofstream(scratch / "cut.mab") << "RAB 100\x05";
    bad = Tool("thumbs " + Quoted(scratch / "cut.mab") + " " + Quoted(scratch / "t"), scratch);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Image data file corrupted or file has a unknown data format."), std::string::npos) << bad.err;
    bad = Tool("create " + Quoted(scratch / "x.mab") + " " + Quoted(scratch / "nowhere" / "a.jpg"), scratch);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("The system cannot find the path specified."), std::string::npos) << bad.err;

    // Wrong argument counts and unknown verbs exit with 2, unlike the 1 given for bad files or
    // albums.
    for (const char* usage : {"", "create", "create x.mab", "list", "list a b", "thumbs a", "frobnicate x"})
        EXPECT_EQ(Tool(usage, scratch).status, 2) << usage;
}

}  // namespace

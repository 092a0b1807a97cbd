// Clip files read from a loopback web server in range blocks: the bytes are the file's, every
// block is asked for once with its exact range, and each way a server goes wrong ends in its
// failure within the time-outs, never in bytes of another range or version.
#include "net/clip_preload.h"
#include "net/remote_file.h"
#include "tests/net/loopback_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Failure = RemoteFile::Failure;

// Short time-outs, so the stalled server fails fast.
constexpr RemoteTimeouts kQuick{2000, 1000};

class RemoteFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = fs::temp_directory_path() / ("nimbalo-remote-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        for (int64_t size : {int64_t(40000), int64_t(100), int64_t(100000), RemoteFile::kSizeLimit - 1, RemoteFile::kSizeLimit}) {
            std::vector<char> bytes(static_cast<size_t>(size));
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131 + i / 7);
            std::ofstream(folder_ / (std::to_string(size) + ".bin"), std::ios::binary).write(bytes.data(), size);
        }
        server_ = new LoopbackServer(std::string(NIMBALO_SOURCE_DIR) + "/tests/net/clip_server.py", {folder_.string()});
    }
    static void TearDownTestSuite()
    {
        delete server_;
        fs::remove_all(folder_);
    }

    static std::vector<char> Bytes(const std::string& name)
    {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
    }
    static std::string Ranges()
    {
        std::ifstream in(folder_ / "ranges.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::shared_ptr<RemoteFile> Open(const std::string& path, Failure& failure)
    {
        return RemoteFile::Open(server_->Url(path), failure, kQuick);
    }

    static fs::path folder_;
    static LoopbackServer* server_;
};

fs::path RemoteFileTest::folder_;
LoopbackServer* RemoteFileTest::server_ = nullptr;

TEST_F(RemoteFileTest, ReadsTheFileInExactBlocksEachOnce)
{
    ASSERT_GT(server_->Port(), 0) << "python3 clip server";
    Failure failure;
    std::shared_ptr<RemoteFile> file = Open("/ok/40000.bin", failure);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), 40000);
    EXPECT_EQ(file->BlockCount(), 3);
    std::vector<char> got(40000);
    ASSERT_TRUE(file->Read(33000, got.data() + 33000, 7000));  // the last block alone
    ASSERT_TRUE(file->Read(0, got.data(), got.size()));       // then only the middle one is missing
    ASSERT_TRUE(file->Read(30000, got.data() + 30000, 10000)); // all there: nothing asked again
    EXPECT_EQ(got, Bytes("40000.bin"));
    EXPECT_FALSE(file->Read(39999, got.data(), 2));  // past the end
    const std::string ranges = Ranges();
    EXPECT_NE(ranges.find("/ok/40000.bin bytes=0-16383\n"), std::string::npos) << ranges;
    EXPECT_NE(ranges.find("/ok/40000.bin bytes=16384-32767\n"), std::string::npos) << ranges;
    EXPECT_NE(ranges.find("/ok/40000.bin bytes=32768-39999\n"), std::string::npos) << ranges;
    EXPECT_EQ(ranges.find("bytes=32768-39999", ranges.find("bytes=32768-39999") + 1), std::string::npos) << ranges;
    EXPECT_EQ(file->LastFailure(), Failure::None);
}

// Missing neighbours come in runs: one request each, the first of a megabyte, the later ones
// sized by the connection's speed, together asking for every byte exactly once.
TEST_F(RemoteFileTest, NeighbouringBlocksComeInRuns)
{
    Failure failure;
    std::shared_ptr<RemoteFile> file = Open("/ok/6553599.bin", failure);
    ASSERT_TRUE(file);
    std::vector<char> got(size_t(file->Size()));
    ASSERT_TRUE(file->Read(0, got.data(), got.size()));
    EXPECT_EQ(got, Bytes("6553599.bin"));
    std::istringstream ranges(Ranges());
    std::vector<std::pair<int64_t, int64_t>> asked;
    for (std::string path, range; ranges >> path >> range;) {
        int64_t first = -1, last = -1;
        if (path == "/ok/6553599.bin" && std::sscanf(range.c_str(), "bytes=%ld-%ld", &first, &last) == 2)
            asked.emplace_back(first, last);
    }
    ASSERT_GE(asked.size(), 2u);
    EXPECT_LT(asked.size(), size_t(file->BlockCount()));
    EXPECT_EQ(asked[1], std::make_pair(RemoteFile::kBlockBytes, (RemoteFile::kFirstRunBlocks + 1) * RemoteFile::kBlockBytes - 1));
    int64_t expected = 0;
    for (const auto& [first, last] : asked) {
        EXPECT_EQ(first, expected);
        EXPECT_TRUE((last + 1) % RemoteFile::kBlockBytes == 0 || last == file->Size() - 1) << last;
        expected = last + 1;
    }
    EXPECT_EQ(expected, file->Size());
}

// Files of the size limit are refused and one byte less is taken; a server ignoring Range is
// refused unless the file is a single block.
TEST_F(RemoteFileTest, SizeLimitAndServersIgnoringRange)
{
    struct Case {
        const char* path;
        bool opens;
        Failure failure;
    };
    const Case cases[] = {
        {"/ok/6553599.bin", true, Failure::None},   {"/ok/6553600.bin", false, Failure::Size},
        {"/ignore/40000.bin", false, Failure::NoRanges}, {"/ignore/100.bin", true, Failure::None},
        {"/huge", false, Failure::Size},           {"/status/404", false, Failure::Unreachable},
        {"/status/500", false, Failure::Unreachable}, {"/loop", false, Failure::Unreachable},
    };
    for (const Case& c : cases) {
        Failure failure = Failure::None;
        std::shared_ptr<RemoteFile> file = Open(c.path, failure);
        EXPECT_EQ(file != nullptr, c.opens) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
    }
    Failure failure;
    std::shared_ptr<RemoteFile> small = Open("/ignore/100.bin", failure);
    ASSERT_TRUE(small);
    std::vector<char> got(100);
    ASSERT_TRUE(small->Read(0, got.data(), got.size()));
    EXPECT_EQ(got, Bytes("100.bin"));
}

// The first block comes well; the second goes wrong. The read fails, nothing of the wrong
// answer lands in the buffer, and a file that changed stays failed.
TEST_F(RemoteFileTest, BlocksAnsweredWronglyFailTheRead)
{
    struct Case {
        const char* path;
        Failure failure;
    };
    const Case cases[] = {
        {"/wrongrange/40000.bin", Failure::BadAnswer},
        {"/halfclose/40000.bin", Failure::Unreachable},
        {"/stall/40000.bin", Failure::Unreachable},
        {"/changing/40000.bin", Failure::Changed},
        {"/grow/40000.bin", Failure::Changed},
    };
    for (const Case& c : cases) {
        Failure failure;
        std::shared_ptr<RemoteFile> file = Open(c.path, failure);
        ASSERT_TRUE(file) << c.path;
        std::vector<char> got(100);
        EXPECT_TRUE(file->Read(0, got.data(), got.size())) << c.path;
        EXPECT_FALSE(file->Read(20000, got.data(), got.size())) << c.path;
        EXPECT_FALSE(file->HasBlock(1)) << c.path;
        EXPECT_NE(file->LastFailure(), Failure::None) << c.path;
        if (c.failure == Failure::Changed || c.failure == Failure::BadAnswer) {
            EXPECT_EQ(file->LastFailure(), c.failure) << c.path;
        }
        EXPECT_FALSE(file->Read(20000, got.data(), got.size())) << c.path;
    }
}

// A run that breaks off half-way keeps the blocks that arrived whole and nothing after them.
TEST_F(RemoteFileTest, ARunCutShortKeepsOnlyItsWholeBlocks)
{
    Failure failure;
    std::shared_ptr<RemoteFile> file = Open("/halfclose/100000.bin", failure);
    ASSERT_TRUE(file);
    std::vector<char> got(size_t(file->Size()));
    EXPECT_FALSE(file->Read(0, got.data(), got.size()));
    // Blocks 1 … 6 were asked together; half of their 83,616 bytes came: blocks 1 and 2.
    EXPECT_TRUE(file->HasBlock(1));
    EXPECT_TRUE(file->HasBlock(2));
    for (int64_t b = 3; b < file->BlockCount(); ++b) EXPECT_FALSE(file->HasBlock(b)) << b;
    ASSERT_TRUE(file->Read(0, got.data(), size_t(3 * RemoteFile::kBlockBytes)));
    const std::vector<char> bytes = Bytes("100000.bin");
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 3 * RemoteFile::kBlockBytes, bytes.begin()));
}

// The background download brings every block group by group, counting frames as groups
// complete; a new preload stops the one before; a stop during a stalled request returns.
TEST_F(RemoteFileTest, PreloadCountsFramesAndStops)
{
    Failure failure;
    std::shared_ptr<RemoteFile> file = Open("/ok/40000.bin", failure);
    ASSERT_TRUE(file);
    const std::vector<PreloadGroup> groups = {{{2}, 10}, {{1}, 10}};
    std::shared_ptr<ClipPreload> preload = ClipPreload::Start(file, groups);
    ASSERT_TRUE(preload);
    while (preload->Running()) std::this_thread::yield();
    EXPECT_EQ(preload->ProgressPercent(), ClipPreload::kProgressFinished);
    EXPECT_EQ(preload->DownloadedFrames(), int32_t(groups.size() * 10));
    for (int64_t b = 0; b < file->BlockCount(); ++b) EXPECT_TRUE(file->HasBlock(b)) << b;

    std::shared_ptr<RemoteFile> stalled = Open("/stall/40000.bin", failure);
    ASSERT_TRUE(stalled);
    std::shared_ptr<ClipPreload> stuck = ClipPreload::Start(stalled, groups);
    ASSERT_TRUE(stuck);
    EXPECT_EQ(stuck->DownloadedFrames(), -1);
    std::shared_ptr<ClipPreload> next = ClipPreload::Start(file, {});  // stops the stalled one
    ASSERT_TRUE(next);
    EXPECT_FALSE(stuck->Running());
    EXPECT_EQ(stuck->ProgressPercent(), ClipPreload::kProgressHidden);
}

}  // namespace

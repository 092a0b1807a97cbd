// Link files and recent addresses: which addresses a link file may hold and what kind of clip
// each names, the size limit of the file, the name shown for an address, and the order of the
// recent addresses.
#include "framework/streaming_settings.h"
#include "net/link_file.h"
#include "net/recent_addresses.h"
#include "platform/system/wide_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One row of the parse table. kind and address are compared only when accepted is true; rejected
// rows carry Avi and "" as unchecked fillers.
struct LinkCase {
    const char* text;
    bool accepted;
    LinkKind kind;
    const char* address;
};

TEST(LinkFileTest, SchemesAndExtensionsChooseTheClipKind)
{
    // The accepted scheme depends on the extension. http works for .avi, .mov and .qt in any case,
    // while https, mms and rtsp work only for .asf. A scheme's letter case does not matter, and
    // only the first line counts, without its CR or LF.
    const LinkCase cases[] = {
        {"http://host/clip.avi", true, LinkKind::Avi, "http://host/clip.avi"},
        {"http://host/CLIP.AVI\r\nsecond line", true, LinkKind::Avi, "http://host/CLIP.AVI"},
        {"HTTP://host/movie.mov\n", true, LinkKind::QuickTime, "HTTP://host/movie.mov"},
        {"http://host/movie.Qt", true, LinkKind::QuickTime, "http://host/movie.Qt"},
        {"mms://host/show.asf", true, LinkKind::WindowsMedia, "mms://host/show.asf"},
        {"rtsp://host/show.ASF", true, LinkKind::WindowsMedia, "rtsp://host/show.ASF"},
        {"https://host/show.asf", true, LinkKind::WindowsMedia, "https://host/show.asf"},
        // Only the schemes the clips are fetched with: no local paths, no other schemes.
        {"https://host/clip.avi", false, LinkKind::Avi, ""},
        {"file:///etc/clip.avi", false, LinkKind::Avi, ""},
        {"\\My Documents\\clip.avi", false, LinkKind::Avi, ""},
        {"ftp://host/show.asf", false, LinkKind::Avi, ""},
        {"http://host/picture.jpg", false, LinkKind::Avi, ""},
        {"http://host/noextension", false, LinkKind::Avi, ""},
        {"", false, LinkKind::Avi, ""},
    };
    for (const LinkCase& c : cases) {
        LinkTarget link;
        EXPECT_EQ(ParseLinkText(c.text, link), c.accepted) << c.text;
        // After a rejection the contents of link are not checked.
        if (!c.accepted) continue;
        EXPECT_EQ(link.kind, c.kind) << c.text;
        EXPECT_EQ(link.address, c.address) << c.text;
    }
}

TEST(LinkFileTest, WrittenFileReadsBackAndLongFilesAreRefused)
{
    // The process id in the name keeps parallel test runs from sharing the folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("nimbalo-link-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::u16string path = Utf8ToWide((folder / "temp.url").string());
    const std::string longest = "http://host/" + std::string(kMaxLinkFileBytes - 16, 'a') + ".avi";
    ASSERT_EQ(longest.size(), kMaxLinkFileBytes);
    ASSERT_TRUE(WriteLinkFile(path, longest));
    LinkTarget link;
    ASSERT_TRUE(ReadLinkFile(path, link));
    EXPECT_EQ(link.address, longest);
    ASSERT_TRUE(WriteLinkFile(path, "http://host/a" + longest.substr(12)));  // one byte more
    EXPECT_FALSE(ReadLinkFile(path, link));
    EXPECT_FALSE(ReadLinkFile(Utf8ToWide((folder / "missing.url").string()), link));
    std::filesystem::remove_all(folder);
}

TEST(LinkFileTest, DisplayNameIsTheDecodedLastPart)
{
    // The display name is the text after the last slash, percent-decoded (%20 becomes a space), as
    // UTF-16.
    EXPECT_EQ(LinkDisplayName("http://host/clips/my%20holiday.avi"), u"my holiday.avi");
    EXPECT_EQ(LinkDisplayName("http://host/plain.mov"), u"plain.mov");
}

TEST(RecentAddressesTest, NewAddressesGoFirstAndKnownOnesMoveThere)
{
    // RecentUrls is shared, writable state. Zeroing the first character of each entry empties the
    // list, so this test does not depend on earlier ones.
    for (auto& url : RecentUrls()) url[0] = 0;
    for (const char16_t* address : {u"http://a/1.avi", u"http://b/2.avi", u"http://c/3.avi", u"http://d/4.avi"})
        RememberAddress(address);
    const auto list = [] {
        std::vector<std::u16string> urls;
        for (const auto& url : RecentUrls()) urls.emplace_back(url);
        return urls;
    };
    EXPECT_EQ(list(), (std::vector<std::u16string>{u"http://d/4.avi", u"http://c/3.avi", u"http://b/2.avi", u"http://a/1.avi"}));
    RememberAddress(u"http://b/2.avi");  // third: moves to the front, no duplicate
    EXPECT_EQ(list(), (std::vector<std::u16string>{u"http://b/2.avi", u"http://d/4.avi", u"http://c/3.avi", u"http://a/1.avi"}));
    // With four entries full, the fifth address pushes out the least recent one, c/3.
    RememberAddress(u"http://e/5.avi");  // new: the oldest drops out
    EXPECT_EQ(list(), (std::vector<std::u16string>{u"http://e/5.avi", u"http://b/2.avi", u"http://d/4.avi", u"http://c/3.avi"}));
    // An empty address is ignored and leaves the order as it was.
    RememberAddress(u"");
    EXPECT_EQ(list()[0], u"http://e/5.avi");
}

}  // namespace

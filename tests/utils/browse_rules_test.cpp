#include "device_tree.h"
#include "utils/browse_file.h"
#include "utils/browse_rules.h"

#include <gtest/gtest.h>

namespace {

WIN32_FIND_DATAW Entry(const char16_t* name, DWORD attributes = FILE_ATTRIBUTE_ARCHIVE)
{
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = attributes;
    std::u16string_view text(name);
    std::copy(text.begin(), text.end(), data.cFileName);
    return data;
}

TEST(BrowseRules, TheFilterListsFoldersAndTheCallersFiles)
{
    const std::vector<std::u16string> pictures = {u"jpg", u"bmp"};
    struct Case {
        WIN32_FIND_DATAW entry;
        std::vector<std::u16string> extensions;
        DWORD flags;
        bool listed;
    } cases[] = {
        {Entry(u"photo.JPG"), pictures, 0, true},
        {Entry(u"notes.txt"), pictures, 0, false},
        {Entry(u"noext"), pictures, 0, false},
        {Entry(u"noext"), {}, 0, true},
        {Entry(u"Pictures", FILE_ATTRIBUTE_DIRECTORY), pictures, 0, true},
        {Entry(u"Pictures", FILE_ATTRIBUTE_DIRECTORY), pictures, BROWSE_FOLDER, true},
        {Entry(u"photo.jpg"), pictures, BROWSE_FOLDER, false},
        {Entry(u"x.DLL"), {}, 0, false},
        {Entry(u"x.DLL"), {}, BROWSE_SHOW_ALL, true},
        {Entry(u"a.cpl.bmp"), pictures, 0, true},
        {Entry(u"secret.jpg", FILE_ATTRIBUTE_HIDDEN), pictures, 0, false},
        {Entry(u"secret.jpg", FILE_ATTRIBUTE_HIDDEN), pictures, BROWSE_SHOW_ALL, true},
        {Entry(u".."), {}, BROWSE_SHOW_ALL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsListed(c.entry, c.extensions, c.flags), c.listed)
            << Narrow(c.entry.cFileName) << " " << c.flags;
}

TEST(BrowseRules, SizesReadInWholeKilobytesWithOneAsTheLeast)
{
    struct Case {
        DWORD size;
        bool folder;
        const char16_t* text;
    } cases[] = {{0, false, u"1K"}, {1000, false, u"1K"}, {1536, false, u"1K"}, {2048, false, u"2K"},
                 {5 * 1024 * 1024, false, u"5120K"}, {4096, true, u""}};
    for (const Case& c : cases) EXPECT_EQ(SizeText(c.size, c.folder), c.text) << c.size;
}

TEST(BrowseRules, UpStopsAtTheRoot)
{
    EXPECT_EQ(ParentFolder(u"\\My Documents\\Pictures"), u"\\My Documents");
    EXPECT_EQ(ParentFolder(u"\\My Documents"), u"\\");
    EXPECT_EQ(ParentFolder(u"\\"), u"\\");
    EXPECT_EQ(ParentFolder(u""), u"\\");
}

TEST(BrowseRules, TheStartFollowsTheCallersPath)
{
    DeviceTree tree;
    tree.File("My Documents/photo.jpg");
    tree.Folder("My Documents/Pictures");
    tree.File("top.bmp");
    struct Case {
        const char16_t* caller;
        const char16_t* folder;
        const char16_t* name;
    } cases[] = {
        {u"\\My Documents\\New.mab", u"\\My Documents", u"New.mab"},
        {u"\\My Documents\\photo.jpg", u"\\My Documents", u"photo.jpg"},
        {u"\\My Documents\\Pictures\\", u"\\My Documents\\Pictures", u""},
        {u"\\top.bmp", u"\\", u"top.bmp"},
        {u"\\Nowhere\\x.jpg", u"\\My Documents", u""},
        {u"", u"\\My Documents", u""},
        {u"My Documents", u"\\My Documents", u""},
        {u"Pictures\\x.jpg", u"\\My Documents", u""},
    };
    for (const Case& c : cases) {
        const StartPlace start = FindStartPlace(c.caller);
        EXPECT_EQ(start.folder, c.folder) << Narrow(c.caller);
        EXPECT_EQ(start.name, c.name);
    }
}

TEST(BrowseRules, AnExistingFileInTheCallersBufferBecomesAPattern)
{
    DeviceTree tree;
    tree.File("My Documents/photo.jpg");
    WCHAR path[MAX_PATH] = u"\\My Documents\\photo.jpg";
    ReplaceFileNameWithPattern(path);
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\*.*");
    WCHAR missing[MAX_PATH] = u"\\My Documents\\New.mab";
    ReplaceFileNameWithPattern(missing);
    EXPECT_EQ(std::u16string(missing), u"\\My Documents\\New.mab");
}

TEST(BrowseRules, TheConfirmedNameIsCheckedAgainstTheCallersRules)
{
    DeviceTree tree;
    tree.File("My Documents/photo.jpg");
    tree.File("My Documents/OTHER.BMP");
    tree.Folder("My Documents/My.Pictures");
    const std::vector<std::u16string> bmp = {u"bmp"};
    const std::u16string longName(250, u'n');
    struct Case {
        const char16_t* folder;
        std::u16string name;
        DWORD flags;
        const char16_t* path;
        UINT refusal;
        bool overwrite;
    } cases[] = {
        {u"\\My Documents", u"*.*", 0, u"\\My Documents\\*.*", 472, false},
        {u"\\My Documents", u"*.*", 0xA0, u"\\My Documents\\*.*", 0, false},
        {u"\\My Documents", u"a?.jpg", BROWSE_MUST_EXIST, u"\\My Documents\\a?.jpg", 472, false},
        {u"\\My Documents", u"gone.jpg", BROWSE_MUST_EXIST, u"\\My Documents\\gone.jpg", 416, false},
        {u"\\My Documents", u"gone.wav", BROWSE_FILE_ONLY, u"\\My Documents\\gone.wav", 415, false},
        {u"\\My Documents", u"My.Pictures", BROWSE_FILE_ONLY, u"\\My Documents\\My.Pictures", 415, false},
        {u"\\My Documents", u"photo.jpg", BROWSE_FILE_ONLY, u"\\My Documents\\photo.jpg", 0, false},
        {u"\\My Documents", u"photo", 0x14, u"\\My Documents\\photo.bmp", 0, false},
        {u"\\My Documents", u"photo.jpg", 0x14, u"\\My Documents\\photo.bmp", 0, false},
        {u"\\My Documents", u"OTHER.BMP", 0x14, u"\\My Documents\\OTHER.BMP", 0, true},
        {u"\\My Documents", u"other", 0x14, u"\\My Documents\\other.bmp", 0, true},
        {u"\\My Documents\\My.Pictures", u"photo", 0x14, u"\\My Documents\\My.Pictures\\photo.bmp", 0, false},
        {u"\\My Documents", u"ignored", BROWSE_FOLDER, u"\\My Documents", 0, false},
        {u"\\My Documents", longName, 0x14, u"", 416, false},
    };
    for (const Case& c : cases) {
        const Candidate candidate = CheckCandidate(c.folder, c.name, bmp, c.flags);
        EXPECT_EQ(candidate.refusal, c.refusal) << Narrow(c.name);
        if (c.refusal == 0 || *c.path) {
            EXPECT_EQ(candidate.path, c.path);
        }
        EXPECT_EQ(candidate.confirmOverwrite, c.overwrite);
    }
}

}  // namespace

// Editing the user's mimeapps.list in memory: blanks and line ends other programs write, and
// files that hold a section or a type more than once.
#include "platform/shell/desktop_lists.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(DesktopLists, LinesKeysAndListsAsOtherProgramsWriteThem)
{
    EXPECT_EQ(SplitLines("a\r\nb\n\nc"), (Lines{"a", "b", "", "c"}));
    EXPECT_EQ(KeyValue({"[Desktop Entry]", "Name = x", "MimeType = image/png; ;image/gif;"}, "MimeType"), "image/png; ;image/gif;");
    EXPECT_EQ(SplitList(" image/png; ;image/gif;"), (Lines{"image/png", "image/gif"}));
    EXPECT_EQ(KeyValue({"MimeTypes=x"}, "MimeType"), "");
}

TEST(DesktopLists, OursComesFirstAndGoesAgainLeavingTheOthers)
{
    const Lines before = {"[Added Associations]", "image/png=editor.desktop;", "", "[Default Applications] ",
                          "image/png = other.desktop;", "image/gif=a.desktop;nimbalo.desktop;"};
    Lines lines = before;
    UpdateDefaultPrograms(lines, {"image/png", "image/gif", "image/bmp"}, "nimbalo.desktop", true);
    EXPECT_EQ(lines, (Lines{"[Added Associations]", "image/png=editor.desktop;", "", "[Default Applications] ",
                            "image/png=nimbalo.desktop;other.desktop;", "image/gif=nimbalo.desktop;a.desktop;",
                            "image/bmp=nimbalo.desktop;"}));
    UpdateDefaultPrograms(lines, {"image/png", "image/gif", "image/bmp"}, "nimbalo.desktop", false);
    EXPECT_EQ(lines, (Lines{"[Added Associations]", "image/png=editor.desktop;", "", "[Default Applications] ",
                            "image/png=other.desktop;", "image/gif=a.desktop;"}));
}

TEST(DesktopLists, ASectionOrTypeHeldTwiceLosesUsEverywhere)
{
    Lines lines = {"[Default Applications]", "image/png=nimbalo.desktop;", "image/png=b.desktop;nimbalo.desktop;",
                   "[Default Applications]", "image/png=nimbalo.desktop;c.desktop;"};
    UpdateDefaultPrograms(lines, {"image/png"}, "nimbalo.desktop", true);
    EXPECT_EQ(lines, (Lines{"[Default Applications]", "image/png=nimbalo.desktop;", "image/png=b.desktop;",
                            "[Default Applications]", "image/png=c.desktop;"}));
    UpdateDefaultPrograms(lines, {"image/png"}, "nimbalo.desktop", false);
    EXPECT_EQ(lines, (Lines{"[Default Applications]", "image/png=b.desktop;", "[Default Applications]", "image/png=c.desktop;"}));

    Lines none = {"[Added Associations]", "x=y;"};
    UpdateDefaultPrograms(none, {"image/png"}, "nimbalo.desktop", false);
    EXPECT_EQ(none, (Lines{"[Added Associations]", "x=y;"}));
    UpdateDefaultPrograms(none, {"image/png"}, "nimbalo.desktop", true);
    EXPECT_EQ(none, (Lines{"[Added Associations]", "x=y;", "[Default Applications]", "image/png=nimbalo.desktop;"}));
}

}  // namespace

#include "platform/display/script_runner.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

using Kind = ScriptStep::Kind;

TEST(ScriptParser, StepsBecomePrimitiveActions)
{
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript("# comment\n\ntap 10 20\nhold 5 6 400\ndrag 0 0 8 0\nkey Return\nkey a\n"
                            "text \"say \\\"hi\\\" é\"\nwait 50\nidle\nshot out dir/a.png\ncommand 17003\nvgashot v.png\nadvance 1500\ntexts t.txt\nquit\r\n",
                            steps, error))
        << error;
    std::vector<Kind> kinds;
    for (auto& s : steps) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PenDown, Kind::PenUp, Kind::PenDown, Kind::Wait, Kind::PenUp, Kind::PenDown,
                                        Kind::PenMove, Kind::PenMove, Kind::PenUp, Kind::Key, Kind::Key, Kind::Text,
                                        Kind::Wait, Kind::Idle, Kind::Shot, Kind::Command, Kind::ExternalShot,
                                        Kind::Advance, Kind::Texts, Kind::Quit}));
    EXPECT_EQ(steps[0].x, 10);
    EXPECT_EQ(steps[0].y, 20);
    EXPECT_EQ(steps[3].ms, 400);
    EXPECT_EQ(steps[7].x, 8);
    EXPECT_EQ(steps[9].vk, VK_RETURN);
    EXPECT_EQ(steps[10].vk, 'A');
    EXPECT_EQ(steps[10].text, u"a");
    EXPECT_EQ(steps[11].text, u"say \"hi\" é");
    EXPECT_EQ(steps[14].path, "out dir/a.png");
    EXPECT_EQ(steps[15].command, 17003);
    EXPECT_EQ(steps[16].path, "v.png");
    EXPECT_EQ(steps[17].ms, 1500);
    EXPECT_EQ(steps[18].path, "t.txt");
    EXPECT_EQ(steps[19].line, 16);
}

TEST(ScriptParser, ALongDragEndsWhereItShould)
{
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript("drag 0 0 100000 100000\n", steps, error)) << error;
    ASSERT_GE(steps.size(), 3u);
    EXPECT_LE(steps.size(), 300u) << "an off-screen drag needs no more moves than one across the screen";
    EXPECT_EQ(steps[steps.size() - 2].x, 100000);
    EXPECT_EQ(steps[steps.size() / 2].x, steps[steps.size() / 2].y);
    EXPECT_GT(steps[steps.size() / 2].x, 0);
}

TEST(ScriptParser, BadLinesAreReportedWithTheirNumber)
{
    struct Case { const char* script; const char* error; };
    for (Case k : {Case{"tap 1\n", "line 1: expected X Y"}, Case{"idle\nfly 1 2\n", "line 2: unknown step 'fly'"},
                   Case{"tap -1 5\n", "line 1: expected X Y"}, Case{"key Hyper\n", "line 1: unknown key 'Hyper'"},
                   Case{"text \"open\n", "line 1: expected \"text\""}, Case{"wait 99999999999\n", "line 1: expected MS"},
                   Case{"tap 1 2 3\n", "line 1: too many values"}, Case{"shot\n", "line 1: expected FILE.png"},
                   Case{"text \"\xff\"\n", "line 1: text is not UTF-8"}, Case{"command\n", "line 1: expected a command ID"},
                   Case{"command 70000\n", "line 1: expected a command ID"}, Case{"command 5 6\n", "line 1: expected a command ID"},
                   Case{"advance 0\n", "line 1: expected MS"}}) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseScript(k.script, steps, error)) << k.script;
        EXPECT_EQ(error, k.error);
        EXPECT_TRUE(steps.empty());
    }
}

TEST(ScriptParser, KeyNames)
{
    struct Case { const char* name; int vk; };
    for (Case k : {Case{"Action", VK_RETURN}, Case{"escape", VK_ESCAPE}, Case{"LEFT", VK_LEFT}, Case{"up", VK_UP},
                   Case{"Right", VK_RIGHT}, Case{"down", VK_DOWN}, Case{"f12", VK_F1 + 11}, Case{"7", '7'},
                   Case{"f13", 0}, Case{"", 0}})
        EXPECT_EQ(ScriptKeyCode(k.name), k.vk) << k.name;
}

}  // namespace

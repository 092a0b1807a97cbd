#include "control_fixture.h"

namespace {

constexpr int kBarId = 999;

class ScrollBarTest : public ControlTest {
protected:
    // A horizontal bar 200 × 10 (as the thumbnail strip makes it), range 0 … 9, page 2.
    HWND MakeBar(int position)
    {
        HWND bar = Make(WC_SCROLLBAR, SBS_HORZ, 20, 100, 200, 10, kBarId);
        SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 2, position, 0};
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
        Pump();
        Forget();
        return bar;
    }
};

TEST_F(ScrollBarTest, TheRangeAndPageBoundThePosition)
{
    HWND bar = MakeBar(0);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 50, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 8);  // 9 − page + 1
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 9);
    EXPECT_EQ(info.nPage, 2u);
    EXPECT_EQ(info.nTrackPos, 8);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, -3, TRUE), 8);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    EXPECT_FALSE(GetScrollInfo(bar, SB_VERT, &info));
}

TEST_F(ScrollBarTest, TapsReportLineAndPageRequestsAndLeaveThePositionToTheParent)
{
    HWND bar = MakeBar(4);
    struct Case {
        int x;
        WORD code;
    } cases[] = {{2, SB_LINELEFT}, {197, SB_LINERIGHT}, {15, SB_PAGELEFT}, {185, SB_PAGERIGHT}};
    for (const Case& c : cases) {
        Forget();
        const POINT at = OnScreen(bar, c.x, 5);
        Tap(at.x, at.y);
        EXPECT_EQ(Codes(WM_HSCROLL), (std::vector<int>{c.code, SB_ENDSCROLL})) << c.x;
        EXPECT_EQ(Reports(WM_HSCROLL)[0].from, bar);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksItAndReportsWhereItWasLeft)
{
    HWND bar = MakeBar(0);
    // Thumb: 180 pixels of track for 10 positions with a page of 2 is 36 wide, starting at 10.
    const POINT from = OnScreen(bar, 20, 5), to = OnScreen(bar, 20 + 144, 5);
    Drag(from.x, from.y, to.x, to.y);
    const std::vector<Report> reports = Reports(WM_HSCROLL);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().code, SB_THUMBTRACK);
    int last = -1;
    for (size_t i = 0; i + 2 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].code, SB_THUMBTRACK);
        EXPECT_GT(reports[i].position, last);
        last = reports[i].position;
    }
    EXPECT_EQ(reports[reports.size() - 2].code, SB_THUMBPOSITION);
    EXPECT_EQ(reports[reports.size() - 2].position, 8);
    EXPECT_EQ(reports.back().code, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
}

TEST_F(ScrollBarTest, KeysAskForTheEndsAndAVerticalBarReportsVertically)
{
    HWND bar = Make(WC_SCROLLBAR, SBS_VERT, 100, 40, 10, 120, kBarId);
    SetScrollRange(bar, SB_CTL, 0, 20, TRUE);
    SetFocus(bar);
    Forget();
    PressKey(VK_HOME);
    PressKey(VK_END);
    EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<int>{SB_TOP, SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL}));
    EXPECT_TRUE(Reports(WM_HSCROLL).empty());
}

TEST_F(ScrollBarTest, ABarWithNothingToScrollIgnoresThePen)
{
    HWND bar = Make(WC_SCROLLBAR, SBS_HORZ, 20, 100, 200, 10, kBarId);
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, 0, 3, 4, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    Forget();
    const POINT at = OnScreen(bar, 2, 5);
    Tap(at.x, at.y);
    EXPECT_TRUE(Reports(WM_HSCROLL).empty());
}

}  // namespace

#include "control_fixture.h"

namespace {

constexpr int kSliderId = 17361;

class TrackBarTest : public ControlTest {
protected:
    // Contrast slider: −100 … 100, a tick every 10, page 10, starting at 0.
    HWND MakeSlider(DWORD style = TBS_AUTOTICKS)
    {
        HWND slider = Make(TRACKBAR_CLASS, style, 10, 80, 200, 26, kSliderId);
        SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(-100, 100));
        SendMessage(slider, TBM_SETTICFREQ, 10, 0);
        SendMessage(slider, TBM_SETPAGESIZE, 0, 10);
        SendMessage(slider, TBM_SETPOS, TRUE, 0);
        Pump();
        Forget();
        return slider;
    }
    POINT ThumbCentre(HWND slider)
    {
        RECT thumb{};
        SendMessage(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        return OnScreen(slider, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    }
};

TEST_F(TrackBarTest, TheRangeIsSignedAndBoundsThePosition)
{
    HWND slider = MakeSlider();
    EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMIN, 0, 0), -100);
    EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMAX, 0, 0), 100);
    SendMessage(slider, TBM_SETPOS, TRUE, 250);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(SendMessage(slider, TBM_SETPAGESIZE, 0, 50), 10);
    EXPECT_TRUE(Reports(WM_HSCROLL).empty());
}

TEST_F(TrackBarTest, DraggingReportsEveryStepAndTheRelease)
{
    HWND slider = MakeSlider();
    const POINT from = ThumbCentre(slider);
    Drag(from.x, from.y, from.x + 60, from.y);
    const std::vector<Report> reports = Reports(WM_HSCROLL);
    ASSERT_GE(reports.size(), 4u);
    int last = 0;
    for (size_t i = 0; i + 2 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].code, TB_THUMBTRACK);
        EXPECT_GT(reports[i].position, last);
        last = reports[i].position;
    }
    const int position = int(SendMessage(slider, TBM_GETPOS, 0, 0));
    EXPECT_EQ(last, position);
    EXPECT_GT(position, 50);
    EXPECT_EQ(reports[reports.size() - 2].code, TB_THUMBPOSITION);
    EXPECT_EQ(reports[reports.size() - 2].position, position);
    EXPECT_EQ(reports.back().code, TB_ENDTRACK);
    EXPECT_EQ(reports.back().from, slider);
}

TEST_F(TrackBarTest, ATapBesideTheThumbMovesItByAPage)
{
    HWND slider = MakeSlider();
    const POINT thumb = ThumbCentre(slider);
    Tap(thumb.x + 40, thumb.y);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 10);
    Tap(thumb.x - 80, thumb.y);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(Codes(WM_HSCROLL), (std::vector<int>{TB_PAGEDOWN, TB_ENDTRACK, TB_PAGEUP, TB_ENDTRACK}));
}

TEST_F(TrackBarTest, KeysMoveByLinesAndToTheEnds)
{
    HWND slider = MakeSlider();
    SetFocus(slider);
    PressKey(VK_RIGHT);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 1);
    PressKey(VK_HOME);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), -100);
    PressKey(VK_END);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(Codes(WM_HSCROLL), (std::vector<int>{TB_LINEDOWN, TB_ENDTRACK, TB_TOP, TB_ENDTRACK, TB_BOTTOM, TB_ENDTRACK}));
}

TEST_F(TrackBarTest, AVerticalBarReportsVertically)
{
    HWND slider = Make(TRACKBAR_CLASS, TBS_VERT, 100, 40, 26, 200, kSliderId);
    SetFocus(slider);
    Forget();
    PressKey(VK_DOWN);
    EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<int>{TB_LINEDOWN, TB_ENDTRACK}));
    EXPECT_TRUE(Reports(WM_HSCROLL).empty());
}

}  // namespace

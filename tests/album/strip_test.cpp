/*
 * Tests the thumbnail strip at three levels: StripGrid's layout arithmetic on its own, a live
 * ThumbnailStrip inside a recording frame window on a headless screen, and the reorder dialog
 * driven by posted commands. StripTest touches 30 test pictures of 80 × 40 and opens them as the
 * list. It then creates a frame at y 26 and puts a 240 × 72 strip at the frame's origin.
 * AttachAndFill attaches the strip, waits for its thumbnail loader to finish and paints, so cells
 * can be hit-tested and screen pixels read. The frame's window procedure copies navigation,
 * command and show messages into gFrameMessages for the tests to inspect.
 */
#include "album/reorder_dialog.h"
#include "album/thumbnail_strip.h"

#include "album/frame_messages.h"
#include "album/loader_messages.h"
#include "framework/application.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_box.h"
#include "platform/controls/scroll_bar.h"
#include "platform/shell/shell.h"
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "resources/program_resources.h"
#include "tests/album/album_test_support.h"
#include "tests/framework/test_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StripGrid, ASidewaysStripOfFiveInOneRowScrollsOverFiveColumns)
{
    // A default grid is sideways (horizontal); the other tests set horizontal = false explicitly
    // for the upright case.
    StripGrid grid;
    grid.Compute(120, 60, 5);
    // Visible counts are the span divided by the 56-pixel cell pitch, rounded down: 120 / 56 = 2
    // columns.
    EXPECT_EQ(grid.visibleColumns, 2);
    EXPECT_EQ(grid.visibleRows, 1);
    EXPECT_EQ(grid.rows, 1);
    EXPECT_EQ(grid.columns, 5);
    EXPECT_TRUE(grid.Scrolls());
}

TEST(StripGrid, RowsAndColumnsGrowOnlyWhenMoreThanHalfACellIsLeft)
{
    struct Case {
        bool horizontal;
        int width, height, count;
        int rows, columns, visibleRows, visibleColumns;
    };
    // Each row of this table is: horizontal, width, height, count, then the expected rows,
    // columns, visibleRows and visibleColumns. The visible counts follow the 56-pixel pitch: 240 /
    // 56 = 4 and 216 / 56 = 3. In the narrow pane, 47 / 56 = 0 visible columns, yet there is still
    // one column. Columns never fall below the visible count, so 3 entries still get 4 columns. In
    // the 120-wide upright case, 7 entries over 2 columns need 4 rows.
    const Case cases[] = {
        {true, 240, 72, 30, 1, 30, 1, 4},     // the top pane: one row, 30 columns
        {true, 240, 100, 30, 2, 15, 1, 4},    // 100 - 10 - 56 = 34 > 27: a second row
        {true, 240, 72, 3, 1, 4, 1, 4},       // everything fits: no scrolling
        {false, 47, 216, 30, 30, 1, 3, 0},    // a narrow side pane: one column of 30 rows
        {false, 120, 216, 7, 4, 2, 3, 2},
        {true, 240, 0, 5, 1, 5, 0, 4},        // no height: still one row
    };
    for (const Case& c : cases) {
        StripGrid grid;
        grid.horizontal = c.horizontal;
        grid.Compute(c.width, c.height, c.count);
        EXPECT_EQ(grid.rows, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(grid.columns, c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(grid.visibleRows, c.visibleRows) << c.width << "x" << c.height;
        EXPECT_EQ(grid.visibleColumns, c.visibleColumns) << c.width << "x" << c.height;
    }
}

TEST(StripGrid, CellsAreNumberedDownColumnsSidewaysAndAlongRowsUpright)
{
    StripGrid grid;
    grid.Compute(240, 130, 20);  // two rows of 56 fit
    ASSERT_EQ(grid.rows, 2);
    // Sideways cells run down each column first, so index = column × rows + row = 3 × 2 + 1 = 7.
    EXPECT_EQ(grid.CellIndex(1, 3), 7);
    EXPECT_EQ(grid.RowOf(7), 1);
    EXPECT_EQ(grid.ColumnOf(7), 3);
    // The last argument is the scroll line. Column 3 scrolled by 2 is the second on-screen column,
    // so left = 2-pixel margin + 1 × 56. Each cell is 56 − 2 = 54 wide.
    const RECT cell = grid.CellRect(1, 3, 2);
    EXPECT_EQ(cell.left, 2 + 1 * 56);
    EXPECT_EQ(cell.top, 2 + 56);
    EXPECT_EQ(cell.right - cell.left, 54);
    grid.horizontal = false;
    grid.Compute(130, 240, 20);
    // Upright cells run along each row: index = row × columns + column.
    EXPECT_EQ(grid.CellIndex(3, 1), 3 * grid.columns + 1);
}

}  // namespace

namespace {

// Registered at load time, so the headless screen exists before any test creates a window.
const ::testing::Environment* const gScreen = ::testing::AddGlobalTestEnvironment(new HeadlessScreen);

// A stand-in for the main frame: records what the strip posts and sends it.
std::vector<MSG> gFrameMessages;

LRESULT RecordingFrame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only these three messages are kept; DefWindowProc still handles every message, so the frame
    // behaves as an ordinary window.
    if (message == MSG_NAVIGATE || message == WM_COMMAND || message == MSG_SHOW_MAIN)
        gFrameMessages.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeFrame()
{
    // The window class is registered once per process, because every StripTest fixture calls
    // MakeFrame again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingFrame;
        wc.lpszClassName = u"StripTestFrame";
        RegisterClass(&wc);
        registered = true;
    }
    return CreateWindowEx(0, u"StripTestFrame", nullptr, WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
}

void DispatchPending()
{
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

COLORREF ScreenPixel(int x, int y)
{
    HDC dc = GetDC(nullptr);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return colour;
}

class StripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources(nullptr);
        gFrameMessages.clear();
        // Names are padded to two digits, so name order matches numeric order. The "80 40" content
        // makes each test picture 80 × 40.
        for (int i = 0; i < 30; ++i) device.Touch("\\P\\" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tst", "80 40");
        ASSERT_EQ(list.Open(codecs, u"\\P", false), 30);
        frame = MakeFrame();
        ASSERT_TRUE(strip.CreateStrip(frame, kStripPaneId));
        MoveWindow(strip, 0, 0, 240, 72, FALSE);
        ShowWindow(strip, SW_SHOW);
    }
    void TearDown() override
    {
        // Destroying the frame takes the strip with it. DispatchPending then drains anything still
        // posted, so the next test's gFrameMessages starts clean.
        DestroyWindow(frame);
        DispatchPending();
    }
    void AttachAndFill()
    {
        strip.Attach(frame);
        // Messages must be served while waiting, since the loader may send to the strip on this
        // thread and would otherwise block.
        ASSERT_TRUE(WaitServingSentMessages([&] { return !loader.IsRunning(); }, 20000));
        DispatchPending();
        UpdateWindow(strip);
    }
    // Where cell `index` of the sideways strip shows on the screen (the frame starts at y 26).
    POINT CellCentre(int index)
    {
        // The cell rectangle is in strip coordinates. Because the strip sits at the frame's
        // origin, only the frame's y of 26 needs adding to get screen coordinates.
        const RECT cell = strip.Grid().CellRect(strip.Grid().RowOf(index), strip.Grid().ColumnOf(index), strip.ScrollLine());
        return POINT{(cell.left + cell.right) / 2, 26 + (cell.top + cell.bottom) / 2};
    }

    Application application{nullptr, u"Nimbalo"};
    TestDevice device;
    CodecRegistry codecs;
    TestCodec codec{codecs};
    ImageList list;
    ThumbnailLoader loader{list, codecs};
    ThumbnailStrip strip{loader};
    HWND frame = nullptr;
};

TEST_F(StripTest, AttachingLaysOutTheGridLoadsEveryThumbnailAndShowsTheCurrentCell)
{
    AttachAndFill();
    EXPECT_EQ(strip.Grid().rows, 1);
    EXPECT_EQ(strip.Grid().columns, 30);
    HWND bar = GetDlgItem(strip, kStripScrollBarId);
    ASSERT_NE(bar, nullptr);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    // The bar's range covers all 30 columns (0–29), and its page is the 4 visible columns.
    EXPECT_EQ(info.nMax, 29);
    EXPECT_EQ(info.nPage, 4u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(list.At(i)->loadState, LOAD_DONE) << i;
    // The current cell is dark blue around its thumbnail; the thumbnail (50 x 25) is centred.
    const POINT current = CellCentre(0);
    // 26 pixels from the centre lies past the 50-pixel thumbnail's half-width of 25 but inside the
    // 54-pixel cell's half-width of 27. The pixel read there is therefore the selection fill, not
    // the thumbnail.
    const COLORREF fill = ScreenPixel(current.x - 26, current.y - 26);
    EXPECT_LT(GetRValue(fill), 8);
    EXPECT_LT(GetGValue(fill), 8);
    EXPECT_NEAR(GetBValue(fill), 100, 8);
    const COLORREF thumbnail = ScreenPixel(current.x, current.y - 1);
    EXPECT_GT(GetRValue(thumbnail), 150) << "the test pictures are red-heavy";
    EXPECT_FALSE(IsRectEmptyValue(strip.ExpandButtonRect())) << "a scrolling strip offers to expand";
}

TEST_F(StripTest, ATapSelectsAndTheFrameIsAskedToShowIt)
{
    AttachAndFill();
    const POINT cell = CellCentre(2);
    POINT client{cell.x, cell.y - 26};
    EXPECT_EQ(strip.HitTest(client), 2);
    // (1, 1) falls in the 2-pixel margin before the first cell's left edge.
    EXPECT_EQ(strip.HitTest(POINT{1, 1}), -1) << "the gap belongs to no cell";
    strip.Select(2);
    EXPECT_EQ(list.currentIndex, 2);
    // The navigation request is posted, not sent, so it only reaches RecordingFrame once the queue
    // is dispatched.
    DispatchPending();
    ASSERT_FALSE(gFrameMessages.empty());
    EXPECT_EQ(gFrameMessages.back().message, MSG_NAVIGATE);
    EXPECT_EQ(gFrameMessages.back().wParam, WPARAM(NAV_STAY));
}

TEST_F(StripTest, ScrollingFollowsTheBarAndEnsureVisibleBringsACellIntoView)
{
    AttachAndFill();
    // A cell out of view is scrolled to the first visible position, so 17 becomes the scroll line.
    // Cell 18 lies in the visible range 17–20, so the second call leaves the scroll line alone.
    strip.EnsureVisible(17);
    EXPECT_EQ(strip.ScrollLine(), 17);
    strip.EnsureVisible(18);
    EXPECT_EQ(strip.ScrollLine(), 17) << "already in view";
    SendMessage(strip, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // A page is the 4 visible columns: 17 + 4 = 21. The bottom is 30 − 4 = 26, and a line up gives
    // 25.
    EXPECT_EQ(strip.ScrollLine(), 21);
    SendMessage(strip, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(strip.ScrollLine(), 26) << "the last page";
    SendMessage(strip, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(strip.ScrollLine(), 25);
    SendMessage(strip, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(strip.ScrollLine(), 0);
}

TEST_F(StripTest, CommandsReorderAndDeleteAroundTheCurrentEntry)
{
    AttachAndFill();
    strip.Select(5);
    ImageEntry* current = list.At(5);
    // Moving the current entry left takes the current index with it, so list.At(4) is the same
    // entry object.
    EXPECT_TRUE(strip.StripCommand(ID_MOVE_LEFT, 5));
    EXPECT_EQ(list.At(4), current);
    EXPECT_EQ(list.currentIndex, 4);
    EXPECT_TRUE(strip.StripCommand(ID_SORT_BY_NAME, 4));
    // Sorting by name puts "05.tst" back at index 5, and the current index follows that entry
    // rather than staying at 4.
    EXPECT_EQ(list.currentIndex, 5);
    const ImageEntry* told = nullptr;
    strip.SetDeletingObserver([&](const ImageEntry& entry) { told = &entry; });
    const ImageEntry* last = list.At(29);
    EXPECT_TRUE(strip.StripCommand(ID_DELETE_IMAGE, 29));
    EXPECT_EQ(told, last) << "whoever shows it hears first";
    EXPECT_EQ(list.Count(), 29);
    EXPECT_EQ(list.currentIndex, 28) << "deleting the last entry selects the one before it";
    constexpr UINT kAddImages = 17022;
    // A command the strip does not handle returns false, so the frame can handle it instead.
    EXPECT_FALSE(strip.StripCommand(kAddImages, 0)) << "the frame's";
}

TEST_F(StripTest, AnUprightStripWithNamesHasTallerCellsAndItsOwnBar)
{
    MoveWindow(strip, 0, 0, 120, 216, FALSE);
    strip.Attach(frame);
    // Names under the thumbnails make cells 64 tall instead of 56. The 120-pixel width gives 2
    // columns, so 30 entries need 15 rows.
    strip.ApplyMode(STRIP_VERTICAL | STRIP_FILE_NAMES);
    EXPECT_FALSE(strip.Grid().horizontal);
    EXPECT_EQ(strip.Grid().cellHeight, 64);
    EXPECT_EQ(strip.Grid().columns, 2);
    EXPECT_EQ(strip.Grid().rows, 15);
    HWND bar = GetDlgItem(strip, kStripScrollBarId);
    ASSERT_NE(bar, nullptr);
    RECT place{};
    GetWindowRect(bar, &place);
    EXPECT_EQ(place.right - place.left, 10);
    EXPECT_EQ(place.bottom - place.top, 216);
    // This test never waits for the loader that Attach started, so it is stopped here before
    // TearDown destroys the windows.
    loader.Stop();
}

}  // namespace

namespace {

// Plays a list of commands into the dialog as soon as it is up, as a user would tap them.
class ScriptedReorder : public ReorderDialog {
public:
    ScriptedReorder(ThumbnailLoader& loader, std::vector<std::pair<int, int>> steps)
        : ReorderDialog(nullptr, loader), steps_(std::move(steps))
    {
    }
    // The steps are posted only after the base class has filled the dialog. They then run in order
    // inside DoModal's message loop, as if tapped one after another.
    BOOL OnInitDialog() override
    {
        const BOOL result = ReorderDialog::OnInitDialog();
        for (auto [command, line] : steps_) {
            if (line >= 0) {
                // LB_SETCURSEL does not notify the parent, so an LBN_SELCHANGE is posted next to
                // let the dialog see the new selection. A line of −1 keeps the current selection.
                PostMessage(GetDlgItem(window_, IDC_REORDER_NAMES), LB_SETCURSEL, WPARAM(line), 0);
                PostMessage(window_, WM_COMMAND, MAKEWPARAM(IDC_REORDER_NAMES, LBN_SELCHANGE), 0);
            }
            PostMessage(window_, WM_COMMAND, WPARAM(command), 0);
        }
        return result;
    }

private:
    std::vector<std::pair<int, int>> steps_;
};

class ReorderTest : public StripTest {
protected:
    std::vector<std::u16string> Order()
    {
        std::vector<std::u16string> names;
        for (int i = 0; i < 4; ++i) names.emplace_back(list.At(i)->Name());
        return names;
    }
};

TEST_F(ReorderTest, UpAndDownMoveTheSelectedEntryAndOkKeepsTheCurrentOneCurrent)
{
    for (int i = list.Count() - 1; i >= 4; --i) list.Delete(i);
    list.currentIndex = 2;
    ImageEntry* current = list.At(2);
    ScriptedReorder dialog(loader, {{IDC_REORDER_UP, 2}, {IDC_REORDER_UP, -1}, {IDC_REORDER_DOWN, 3}, {IDOK, -1}});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"02.tst", u"00.tst", u"01.tst", u"03.tst"}));
    EXPECT_EQ(list.Current(), current);
    const int beeps = BeepCount();
    ScriptedReorder atTheTop(loader, {{IDC_REORDER_UP, 0}, {IDC_REORDER_BY_NAME, -1}, {IDOK, -1}});
    EXPECT_EQ(atTheTop.DoModal(), IDOK);
    EXPECT_EQ(BeepCount(), beeps + 1) << "nothing above the first line";
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"00.tst", u"01.tst", u"02.tst", u"03.tst"}));
    EXPECT_EQ(list.Current(), current);
}

TEST_F(ReorderTest, CancelLeavesOrderAndCurrentEntryAlone)
{
    for (int i = list.Count() - 1; i >= 4; --i) list.Delete(i);
    list.currentIndex = 1;
    ScriptedReorder dialog(loader, {{IDC_REORDER_DOWN, 0}, {IDC_REORDER_DOWN, 1}, {IDCANCEL, -1}});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"00.tst", u"01.tst", u"02.tst", u"03.tst"}));
    EXPECT_EQ(list.currentIndex, 1);
}

}  // namespace

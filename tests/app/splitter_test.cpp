// The fixed divider between the thumbnail strip and the picture view, for the strip's four
// positions, and the panes when one or none is shown.
#include "app/splitter.h"

#include <gtest/gtest.h>

namespace {

// Mirrors RECT with defaulted equality, so EXPECT_EQ can compare whole rectangles and print them
// with the operator below.
struct Rect {
    LONG left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};
Rect Of(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

TEST(SplitterLayout, TheStripKeepsItsFixedSizeAtItsEnd)
{
    // In every case the strip keeps its size at its own end: 72 high at top (0–72) or bottom
    // (196–268 of 268), and 47 wide at left (0–47) or right (193–240 of 240). The 6-pixel divider
    // reaches 4 pixels past both sides along its length.
    struct Case {
        StripPosition position;
        Rect first, divider, second;
    } cases[] = {
        {STRIP_TOP, {0, 0, 240, 72}, {-4, 72, 244, 78}, {0, 78, 240, 268}},
        {STRIP_LEFT, {0, 0, 47, 268}, {47, -4, 53, 272}, {53, 0, 240, 268}},
        {STRIP_BOTTOM, {0, 0, 240, 190}, {-4, 190, 244, 196}, {0, 196, 240, 268}},
        {STRIP_RIGHT, {0, 0, 187, 268}, {187, -4, 193, 272}, {193, 0, 240, 268}},
    };
    for (const Case& c : cases) {
        Splitter splitter;
        splitter.SetPanes(nullptr, nullptr, c.position);
        const Splitter::Arrangement a = splitter.Arrange(240, 268, true, true);
        EXPECT_TRUE(a.hasDivider);
        // Streaming the position names which case failed.
        EXPECT_EQ(Of(a.first), c.first) << c.position;
        EXPECT_EQ(Of(a.divider), c.divider) << c.position;
        EXPECT_EQ(Of(a.second), c.second) << c.position;
    }
}

TEST(SplitterLayout, OnePaneTakesEverythingAndWithNoneTheSecondDoes)
{
    Splitter splitter;
    splitter.SetPanes(nullptr, nullptr, STRIP_TOP);
    const Rect all{0, 0, 240, 320};
    // The arguments after width and height say whether the first and the second pane are shown.
    EXPECT_EQ(Of(splitter.Arrange(240, 320, false, true).second), all);
    EXPECT_EQ(Of(splitter.Arrange(240, 320, true, false).first), all);
    // With neither pane shown, the second still gets the whole area but no divider.
    const Splitter::Arrangement none = splitter.Arrange(240, 320, false, false);
    EXPECT_EQ(Of(none.second), all);
    EXPECT_FALSE(none.hasDivider);
}

}  // namespace

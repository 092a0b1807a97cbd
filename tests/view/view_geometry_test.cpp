// Layout of one picture in the view: fit, zoom, quarter turns, offsets and the visible part.
#include "view/view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr SIZE kClient{240, 268};  // the view between the task bar and the menu bar

ViewState Fitted() { return ViewState{0, 0, VIEW_FIT, 1.0f, 0}; }

TEST(ViewLayout, FitNeverEnlargesAndCentres)
{
    ViewState state = Fitted();
    const ViewPlacement p = LayoutPicture(state, SIZE{100, 100}, kClient);
    EXPECT_EQ(state.zoom, 1.0f);
    EXPECT_EQ(p.destination.left, 70);
    EXPECT_EQ(p.destination.top, 84);
    EXPECT_EQ(p.destination.right, 170);
    EXPECT_EQ(p.source.right, 100);
    EXPECT_EQ(state.scrollX, 70);
    EXPECT_EQ(state.scrollY, 84);
}

TEST(ViewLayout, FitShrinksALargePhotoToTheWidth)
{
    ViewState state = Fitted();
    const ViewPlacement p = LayoutPicture(state, SIZE{1600, 1200}, kClient);
    EXPECT_FLOAT_EQ(state.zoom, 0.15f);
    EXPECT_EQ(p.destination.left, 0);
    EXPECT_EQ(p.destination.right, 240);
    EXPECT_EQ(p.destination.top, 44);
    EXPECT_EQ(p.destination.bottom, 224);
    EXPECT_EQ(p.source.top, 0);
    EXPECT_EQ(p.source.bottom, 1200);
    EXPECT_GE(p.source.right, 1599);  // the whole width, give or take the float fit
}

TEST(ViewLayout, OffsetsOfALargerPictureAreClampedSoNoBackgroundShows)
{
    struct Case {
        int32_t scrollX, scrollY, wantX, wantY;
    } cases[] = {
        {50, 50, 0, 0},            // dragged past the top-left corner
        {-5000, -5000, -760, -732},  // past the bottom-right: 240 - 1000, 268 - 1000
        {-100, -200, -100, -200},  // inside: kept
    };
    for (const Case& c : cases) {
        ViewState state{c.scrollX, c.scrollY, 0, 1.0f, 0};
        const ViewPlacement p = LayoutPicture(state, SIZE{1000, 1000}, kClient);
        EXPECT_EQ(state.scrollX, c.wantX);
        EXPECT_EQ(state.scrollY, c.wantY);
        EXPECT_EQ(p.destination.left, 0);
        EXPECT_EQ(p.destination.right, 240);
        EXPECT_EQ(p.source.left, -c.wantX);
        EXPECT_EQ(p.source.right, -c.wantX + 240);
        EXPECT_LE(p.source.bottom, 1000);
    }
}

TEST(ViewLayout, AQuarterTurnSwapsTheSides)
{
    ViewState state = Fitted();
    state.rotation = 90;
    const ViewPlacement p = LayoutPicture(state, SIZE{1600, 1200}, kClient);
    // 1200 × 1600 on screen: the height limits, 268 / 1600.
    EXPECT_FLOAT_EQ(state.zoom, 268.0f / 1600.0f);
    EXPECT_EQ(p.destination.bottom - p.destination.top, 268);
    EXPECT_EQ(p.destination.right - p.destination.left, 201);
    EXPECT_EQ(p.source.right, 1200);
}

TEST(ViewRotation, NormaliseKeepsTheRangeAndWrapsBeyondIt)
{
    const std::pair<int64_t, int32_t> cases[] = {{0, 0},     {359, 359},  {-359, -359}, {360, 0},
                                                 {450, 90},  {-450, -90}, {720, 0},     {-360, 0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(NormaliseRotation(in), out) << in;
}

TEST(ViewRotation, FourQuarterTurnsComeBackToZero)
{
    ViewState state;
    state.flags = VIEW_AUTO_ROTATE;
    for (int i = 0; i < 4; ++i) RotateBy(state, 90);
    EXPECT_EQ(state.rotation, 0);
    EXPECT_EQ(state.flags & VIEW_AUTO_ROTATE, 0u);
}

TEST(ViewRotation, RotateToFitTurnsOnlyWhenTheOrientationsDisagree)
{
    struct Case {
        SIZE picture, client;
        int32_t rotation, want;
    } cases[] = {
        {{400, 300}, {240, 268}, 0, 90},     // landscape picture, portrait window
        {{400, 300}, {240, 268}, 90, 90},    // already turned
        {{400, 300}, {240, 268}, 180, 90},   // 180 - 90
        {{400, 300}, {240, 268}, -270, -270},  // already turned the other way
        {{400, 300}, {320, 214}, 90, 0},     // landscape window: turned back
        {{400, 300}, {320, 214}, -90, 0},
        {{400, 300}, {320, 214}, 180, 180},  // upright enough
        {{300, 300}, {240, 268}, 0, 0},      // square picture
        {{400, 300}, {240, 240}, 0, 0},      // square window
    };
    for (const Case& c : cases) {
        ViewState state;
        state.rotation = c.rotation;
        ApplyRotateToFit(state, c.picture, c.client);
        EXPECT_EQ(state.rotation, c.want) << c.rotation << " in " << c.client.cx << "x" << c.client.cy;
        ApplyRotateToFit(state, c.picture, c.client);
        EXPECT_EQ(state.rotation, c.want) << "a second time changes nothing";
    }
}

TEST(ViewZoom, SetZoomKeepsTheVisibleCentre)
{
    ViewState state{0, 0, 0, 1.0f, 0};
    ViewPlacement p = LayoutPicture(state, SIZE{1000, 1000}, kClient);
    SetZoomCentred(state, 2.0f, p.source, kClient);
    EXPECT_EQ(state.flags & VIEW_FIT, 0u);
    p = LayoutPicture(state, SIZE{1000, 1000}, kClient);
    // The old centre (120, 134) stays in the middle: source left = 120 - 60.
    EXPECT_EQ(p.source.left, 60);
    EXPECT_EQ(p.source.top, 67);
    EXPECT_EQ(p.source.right - p.source.left, 120);

    SetZoomCentred(state, kZoomFit, p.source, kClient);
    EXPECT_NE(state.flags & VIEW_FIT, 0u);
    LayoutPicture(state, SIZE{1000, 1000}, kClient);
    EXPECT_FLOAT_EQ(state.zoom, 0.24f);
}

TEST(ViewZoom, ZoomRectanglesAndTheirFactors)
{
    struct Case {
        float fraction;
        int32_t factor;
    } cases[] = {{0.2f, 5}, {0.4f, 2}, {0.7f, 1}};
    for (const Case& c : cases) {
        const RECT r = ZoomRectangle(kClient, c.fraction);
        EXPECT_EQ(r.right - r.left, int32_t(240 * c.fraction));
        EXPECT_EQ(r.left, int32_t(240 * (1 - c.fraction) / 2));
        ViewState state{-100, -100, VIEW_FIT, 1.0f, 0};
        ASSERT_TRUE(ZoomIntoRectangle(state, r, kClient));
        EXPECT_FLOAT_EQ(state.zoom, float(c.factor));
        EXPECT_EQ(state.flags & VIEW_FIT, 0u);
    }
    // Large: factor 1, only re-centred on the picture point under the rectangle's centre.
    ViewState state{-100, -100, 0, 1.0f, 0};
    RECT large = ZoomRectangle(kClient, 0.7f);  // 168 x 187 at (36, 40), centre (120, 133)
    large.left += 30;
    large.right += 30;
    ZoomIntoRectangle(state, large, kClient);
    EXPECT_FLOAT_EQ(state.zoom, 1.0f);
    EXPECT_EQ(state.scrollX, -130);  // picture x 250 under the centre, moved to 120
    EXPECT_EQ(state.scrollY, -99);   // picture y 233 moved to 134
}

TEST(ViewZoom, ATinyClientHasNoZoomRectangle)
{
    EXPECT_EQ(ZoomRectangle(SIZE{3, 3}, 0.2f).right, 0);
    ViewState state;
    EXPECT_FALSE(ZoomIntoRectangle(state, RECT{0, 0, 0, 0}, SIZE{3, 3}));
}

// Zooms an album or a long series of Zoom In or Out may leave: every layout still gives
// rectangles inside the client and the picture.
TEST(ViewZoom, ExtremeAndBrokenZoomsStayWellDefined)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float zooms[] = {1e30f, 4384.0f, 1e-30f, 0.0f, -3.0f, nan, inf, -inf};
    for (float zoom : zooms) {
        ViewState state{-7, 9, 0, zoom, 45};
        const ViewPlacement p = LayoutPicture(state, SIZE{4000, 3000}, kClient);
        EXPECT_TRUE(std::isfinite(state.zoom) && state.zoom > 0) << zoom;
        EXPECT_EQ(state.rotation, 0) << "a turn that is not a quarter turn is dropped";
        EXPECT_GE(p.destination.left, 0);
        EXPECT_LE(p.destination.right, 240);
        EXPECT_LE(p.destination.bottom, 268);
        EXPECT_GE(p.source.left, 0);
        EXPECT_LE(p.source.right, 4000);
        EXPECT_LE(p.source.left, p.source.right);
        SetZoomCentred(state, state.zoom * 1.15f, p.source, kClient);
        LayoutPicture(state, SIZE{4000, 3000}, kClient);
    }
}

TEST(ViewZoom, SixtyStepsInThenOutBringThePictureBack)
{
    ViewState state = Fitted();
    ViewPlacement p = LayoutPicture(state, SIZE{4000, 3000}, kClient);
    for (int i = 0; i < 60; ++i) {
        SetZoomCentred(state, state.zoom * 1.15f, p.source, kClient);
        p = LayoutPicture(state, SIZE{4000, 3000}, kClient);
    }
    EXPECT_EQ(p.destination.right - p.destination.left, 240);
    for (int i = 0; i < 60; ++i) {
        SetZoomCentred(state, state.zoom * 0.85f, p.source, kClient);
        p = LayoutPicture(state, SIZE{4000, 3000}, kClient);
    }
    EXPECT_GT(p.destination.right - p.destination.left, 10);
    EXPECT_EQ(p.source.right, 4000);
}

}  // namespace

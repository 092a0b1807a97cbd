#include "app/main_frame.h"

#include <gtest/gtest.h>

namespace {

MSG Message(UINT id, int x = 0, int y = 0)
{
    MSG m{};
    m.message = id;
    m.pt = {x, y};
    return m;
}

TEST(IdleRule, PaintsTheSystemTimerAndPenMovesThatGoNowhereAreNotActivity)
{
    NimbaloApplication application(nullptr, u"Nimbalo");
    struct Case {
        MSG message;
        BOOL counts;
    } cases[] = {
        {Message(WM_PAINT), FALSE},
        {Message(WM_SYSTIMER), FALSE},
        {Message(WM_MOUSEMOVE, 10, 10), TRUE},
        {Message(WM_MOUSEMOVE, 10, 10), FALSE},  // same point again
        {Message(WM_MOUSEMOVE, 11, 10), TRUE},
        {Message(WM_LBUTTONDOWN, 11, 10), TRUE},
        {Message(WM_TIMER), TRUE},
    };
    for (const Case& c : cases) EXPECT_EQ(application.IsIdleMessage(&c.message), c.counts) << c.message.message;
}

}  // namespace

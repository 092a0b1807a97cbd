#include "framework/pointer_array.h"

#include <gtest/gtest.h>

TEST(PointerArray, GrowsInStepsOfTwenty)
{
    struct Case {
        int before, append, capacity;
    } cases[] = {{0, 1, 20}, {20, 25, 60}, {0, 20, 40}, {0, 19, 20}, {19, 1, 20}, {20, 1, 40}};
    for (const Case& c : cases) {
        PointerArray array;
        for (int i = 0; i < c.before; ++i) ASSERT_EQ(array.Add(nullptr), i);
        EXPECT_EQ(array.Grow(c.append), c.before);
        EXPECT_EQ(array.Count(), c.before + c.append);
        EXPECT_EQ(array.Capacity(), c.capacity) << c.before << " + " << c.append;
        for (int i = 0; i < array.Count(); ++i) EXPECT_EQ(array.At(i), nullptr);
    }
}

int gDestroyed = 0;
void CountDestroy(void* element) { gDestroyed += *static_cast<int*>(element); }

TEST(PointerArray, ClearDestroysOwnedElementsOnly)
{
    int a = 1, b = 10;
    gDestroyed = 0;
    {
        PointerArray owner(CountDestroy);
        owner.Add(&a);
        owner.Add(&b);
        owner.Clear();
        EXPECT_EQ(gDestroyed, 11);
        EXPECT_EQ(owner.Count(), 0);
        EXPECT_EQ(owner.Capacity(), 0);
    }
    gDestroyed = 0;
    PointerArray borrower(CountDestroy, true);
    borrower.Add(&a);
    borrower.Clear();
    EXPECT_EQ(gDestroyed, 0);
}

TEST(PointerArray, RemoveClosesTheGapAndOutOfRangeIsRefused)
{
    int v[3] = {0, 1, 2};
    PointerArray array;
    for (int& x : v) array.Add(&x);
    EXPECT_EQ(array.RemoveAt(1), &v[1]);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.At(1), &v[2]);
    EXPECT_EQ(array.RemoveAt(5), nullptr);
    EXPECT_EQ(array.At(-1), nullptr);
    EXPECT_FALSE(array.Set(2, &v[0]));
    EXPECT_EQ(array.Grow(-1), -1);
}

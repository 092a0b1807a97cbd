#include "adjust/window_level_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int32_t I32At(const uint8_t* bytes, size_t offset)
{
    return int32_t(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
                   uint32_t(bytes[offset + 3]) << 24);
}

TEST(WindowLevelState, DefaultsInTheSharedLayout)
{
    uint8_t bytes[kWindowLevelStateSize];
    std::memset(bytes, 0xAA, sizeof bytes);
    SerializeWindowLevelState(WindowLevelState{}, bytes);
    struct Field {
        size_t offset;
        int bytes;
        int32_t value;
    };
    const Field fields[] = {
        {0, 2, 8}, {2, 2, 8}, {4, 2, 7}, {6, 2, 0}, {14, 2, 1}, {20, 1, 0}, {21, 1, 0}, {22, 1, 0},
        {292, 4, 0}, {296, 4, 255}, {300, 4, 0}, {304, 4, 0}, {308, 4, 128}, {312, 4, 256}, {316, 4, 0},
        {320, 4, 1}, {324, 4, 0}, {328, 4, 255}, {332, 4, 0}, {336, 4, 0}, {348, 4, -1},
    };
    for (const Field& f : fields) {
        const int32_t value = f.bytes == 4 ? I32At(bytes, f.offset)
                              : f.bytes == 2 ? int32_t(int16_t(bytes[f.offset] | bytes[f.offset + 1] << 8))
                                             : bytes[f.offset];
        EXPECT_EQ(value, f.value) << "offset " << f.offset;
    }
    const float slope = 1.0f;
    EXPECT_EQ(std::memcmp(bytes + 284, &slope, 4), 0);
    for (size_t i : {8u, 13u, 16u, 19u, 23u, 24u, 279u}) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(WindowLevelState, RoundTripsEveryField)
{
    WindowLevelState state;
    state.signedSamples = -3;
    state.negative = 1;
    state.applied = 1;
    state.raw = 1;
    state.valueTable[0] = 9;
    state.valueTable[255] = 7;
    state.rescaleIntercept = -1024.5f;
    state.rescaleSlope = 0.25f;
    state.centre = -40;
    state.width = 400;
    state.paletteIndex = 5;
    state.reserved344 = 0x12345678;
    uint8_t bytes[kWindowLevelStateSize];
    SerializeWindowLevelState(state, bytes);
    EXPECT_EQ(I32At(bytes, 300), -40);
    EXPECT_EQ(bytes[24], 9);
    EXPECT_EQ(bytes[279], 7);
    WindowLevelState back;
    ASSERT_TRUE(ParseWindowLevelState(bytes, sizeof bytes, back));
    uint8_t again[kWindowLevelStateSize];
    SerializeWindowLevelState(back, again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
    EXPECT_EQ(back.signedSamples, -3);
    EXPECT_EQ(back.rescaleIntercept, -1024.5f);
    EXPECT_FALSE(ParseWindowLevelState(bytes, kWindowLevelStateSize - 1, back));
}

}  // namespace

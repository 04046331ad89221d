/*
 * Sums busy and elapsed seconds and expects a load, busy over elapsed over processor count, once
 * more than half a second has gathered. Both sums then restart at zero.
 */
#include "core/CCpuLoadMeter.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CCpuLoadMeter, NoValueUntilMoreThanHalfASecondOfAudio) {
    CCpuLoadMeter meter(1);
    EXPECT_EQ(meter.m_load, -1.0f);
    meter.AddSample(0.1f, 0.25f);
    meter.AddSample(0.1f, 0.25f);
    // Exactly half a second is not yet more than half a second.
    EXPECT_EQ(meter.m_load, -1.0f);
    meter.AddSample(0.1f, 0.01f);
    EXPECT_FLOAT_EQ(meter.m_load, 0.3f / 0.51f);
    EXPECT_EQ(meter.m_busy, 0.0f);
    EXPECT_EQ(meter.m_elapsed, 0.0f);

    meter.Reset();
    EXPECT_EQ(meter.m_load, -1.0f);
}

TEST(CCpuLoadMeter, BlocksOf512FramesAt44100GiveAValueOnEvery44thBlock) {
    CCpuLoadMeter meter(2);
    // About 0.01161 s: 43 blocks give 0.4992 s and 44 give 0.5109 s, the first sum above the
    // limit.
    const float blockSeconds = 512.0f / 44100.0f;
    std::vector<int> valueBlocks;
    for (int block = 1; block <= 88; ++block) {
        meter.AddSample(blockSeconds / 2, blockSeconds);
        // A new value empties the window.
        if (meter.m_elapsed == 0.0f) valueBlocks.push_back(block);
        if (block < 44) {
            EXPECT_EQ(meter.m_load, -1.0f);
        }
    }
    EXPECT_EQ(valueBlocks, (std::vector<int>{44, 88}));
    EXPECT_FLOAT_EQ(meter.m_load, 0.25f);
}

TEST(CCpuLoadMeter, BusyAsLongAsElapsedOnFourProcessorsIsAQuarter) {
    CCpuLoadMeter meter(4);
    meter.AddSample(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(meter.m_load, 0.25f);
    CCpuLoadMeter machine;
    // The default count depends on the machine, so only the range of its reciprocal can be
    // checked.
    EXPECT_GT(machine.m_perProcessor, 0.0f);
    EXPECT_LE(machine.m_perProcessor, 1.0f);
}

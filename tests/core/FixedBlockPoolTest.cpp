/*
 * Checks a pool of equal blocks and the timed MIDI events that must live on reserved storage. Size
 * 72 is rounded up to 80 so that neighbouring blocks stay aligned, an exhausted pool gives null,
 * and a foreign pointer is refused.
 */
#include "core/FixedBlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CTimedEventMIDI.h"
#include "support/AllocationCounter.h"

namespace {

TEST(FixedBlockPool, HandsOutEveryBlockOnceAlignedAndTakesBackOnlyItsOwn) {
    FixedBlockPool pool(72, 3);
    EXPECT_EQ(pool.GetBlockSize(), 80u);
    std::set<void*> taken;
    for (int i = 0; i < 3; ++i) {
        void* block = pool.Take();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
        taken.insert(block);
    }
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(pool.Take(), nullptr);
    int elsewhere = 0;
    EXPECT_FALSE(pool.Give(&elsewhere));
    EXPECT_TRUE(pool.Give(*taken.begin()));
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(pool.Take(), *taken.begin());
}

TEST(CTimedEventMIDI, PostersTakeNoMemoryFromTheSystemForAnEvent) {
    // Storage and the vector's room are set aside before counting starts, so any allocation
    // counted afterwards comes from creating or destroying the events.
    CTimedEventMIDI::ReserveStorage();
    std::vector<std::unique_ptr<CTimedEventBase>> events;
    events.reserve(64);
    const std::size_t before = qm::test::CountedAllocationTotal();
    {
        const qm::test::CountedAllocations armed;
        for (int i = 0; i < 64; ++i) events.push_back(std::make_unique<CTimedEventMIDI>());
        events.clear();
    }
    EXPECT_EQ(qm::test::CountedAllocationTotal(), before);
}

}  // namespace

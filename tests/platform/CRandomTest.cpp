/*
 * Checks that the random sequence is kept per thread, starts as if seeded with 1 and repeats after
 * Seed.
 */
#include "platform/CRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> FirstFour() {
    std::vector<int> values;
    for (int i = 0; i < 4; ++i) values.push_back(CRandom::Next());
    return values;
}

TEST(CRandom, FreshThreadStartsFromSeedOneWithTheCRuntimeSequence) {
    std::vector<int> values;
    std::thread([&] { values = FirstFour(); }).join();
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(CRandom, SeedRestartsOnlyTheCallingThreadsSequence) {
    CRandom::Seed(1);
    // Moves this thread one step on; a sequence shared between threads would then give the other
    // one 18467 first.
    CRandom::Next();
    std::vector<int> other;
    std::thread([&] { other = FirstFour(); }).join();
    EXPECT_EQ(other[0], 41);
    CRandom::Seed(1);
    EXPECT_EQ(FirstFour(), (std::vector<int>{41, 18467, 6334, 26500}));
}

}  // namespace

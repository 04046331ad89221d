/*
 * Recurses up to 200000 levels through WithStackHeadroom on a deliberately small stack, checks
 * that return values and exceptions come back through all of them, and checks that the thread's
 * own stack is in use again afterwards.
 */
#include "platform/StackHeadroom.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/SmallStack.h"

using qm::test::RunOnSmallStack;

namespace {

// One frame per level, with some weight, as a walk step has.
long Descend(int level, int throwAt) {
    // Volatile keeps the write to the array, so a level has real stack cost: at 256 bytes each,
    // 200000 levels need about 51 MB.
    volatile char weight[256];
    weight[0] = static_cast<char>(level);
    if (level == throwAt) throw std::runtime_error("bottom " + std::to_string(level));
    if (level == 0) return weight[0];
    // Adding 1 after the call counts the levels (10 levels give 0 + 10) and keeps the frame alive
    // until the deeper call is back.
    return qm::WithStackHeadroom([&] { return Descend(level - 1, throwAt); }) + 1;
}

TEST(StackHeadroom, DeepWalksReturnTheirValuesAndExceptionsOnAHostSizedStack) {
    struct Case {
        int levels;
        int throwAt;
    };
    // A throwAt of -1 is out of reach, as the descent ends at level 0. With 0 the exception starts
    // in the deepest frame, with 150000 after 50000 levels.
    for (const Case& c : {Case{10, -1}, Case{200000, -1}, Case{200000, 0}, Case{200000, 150000}}) {
        long result = -1;
        std::string caught;
        RunOnSmallStack([&] {
            try {
                result = Descend(c.levels, c.throwAt);
            } catch (const std::runtime_error& error) {
                caught = error.what();
            }
        });
        if (c.throwAt < 0) {
            EXPECT_EQ(result, c.levels) << c.levels;
            EXPECT_EQ(caught, "") << c.levels;
        } else {
            EXPECT_EQ(result, -1) << c.levels;
            EXPECT_EQ(caught, "bottom " + std::to_string(c.throwAt)) << c.levels;
        }
    }
}

// A thread's walk after a deep one starts on its own stack again.
TEST(StackHeadroom, AShallowCallStaysOnTheThreadsStack) {
    RunOnSmallStack([] {
        EXPECT_FALSE(qm::StackRunsLow());
        Descend(50000, -1);
        EXPECT_FALSE(qm::StackRunsLow());
    });
}

}  // namespace

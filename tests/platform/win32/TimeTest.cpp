/*
 * Checks the Windows-style clocks, Sleep and thread ids against the promises callers build on:
 * time never runs backwards, a sleep lasts at least as long as asked, and the 32-bit counts are
 * the low half of the 64-bit one. The tests compare readings with each other and never with a
 * fixed time.
 */
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

TEST(Time, ClocksNeverGoBackwards) {
    ULONGLONG lastTicks = GetTickCount64();
    LARGE_INTEGER lastCount;
    ASSERT_TRUE(QueryPerformanceCounter(&lastCount));
    for (int i = 0; i < 100000; ++i) {
        const ULONGLONG ticks = GetTickCount64();
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        // Equal readings are allowed, since many rounds fit into one millisecond.
        ASSERT_GE(ticks, lastTicks);
        ASSERT_GE(count.QuadPart, lastCount.QuadPart);
        lastTicks = ticks;
        lastCount = count;
    }
}

TEST(Time, SleepAdvancesEveryClockByAtLeastItsTime) {
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // One count is a nanosecond, so the 20 ms sleep below must add at least 20 * 1000000 counts.
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);

    const ULONGLONG ticks0 = GetTickCount64();
    const DWORD tick32 = GetTickCount();
    const DWORD media0 = timeGetTime();
    LARGE_INTEGER count0;
    QueryPerformanceCounter(&count0);
    Sleep(20);
    LARGE_INTEGER count1;
    QueryPerformanceCounter(&count1);
    EXPECT_GE(GetTickCount64() - ticks0, 20u);
    // The 32-bit counts are measured with unsigned differences, which survive the wrap.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - tick32), 20u);
    EXPECT_GE(static_cast<DWORD>(timeGetTime() - media0), 20u);
    EXPECT_GE(count1.QuadPart - count0.QuadPart, 20 * 1000000LL);
}

TEST(Time, ThirtyTwoBitCountsAreTheLowPartOfTheSixtyFourBitCount) {
    const ULONGLONG before = GetTickCount64();
    const DWORD ticks = GetTickCount();
    const DWORD media = timeGetTime();
    const ULONGLONG after = GetTickCount64();
    // The 32-bit reading was taken between the two 64-bit ones, so its distance from the first
    // cannot exceed theirs, even across a wrap: before 0x1FFFFFFFE, ticks 1 and after 0x200000002
    // give 3 <= 4.
    EXPECT_LE(static_cast<DWORD>(ticks - static_cast<DWORD>(before)), static_cast<DWORD>(after - before));
    EXPECT_LE(static_cast<DWORD>(media - static_cast<DWORD>(before)), static_cast<DWORD>(after - before));
}

TEST(Time, NullOutputsAreRefused) {
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(Time, ThreadIdsAreStableNonZeroAndDistinct) {
    const DWORD mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    // get() waits for this thread's result before the second thread is started, which gives an id
    // the chance to be reused.
    const DWORD first = std::async(std::launch::async, [] { return GetCurrentThreadId(); }).get();
    const DWORD second = std::async(std::launch::async, [] { return GetCurrentThreadId(); }).get();
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, mine);
    EXPECT_NE(second, first);  // not reused after the first thread ended
}

}  // namespace

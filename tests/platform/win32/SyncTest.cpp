#include "platform/win32/Sync.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Asks from another thread whether the lock can be taken right now (and gives it back at once).
bool OtherThreadCanLock(CSyncObject& lock) {
    return std::async(std::launch::async, [&] {
               const bool taken = lock.Lock(0);
               if (taken) lock.Unlock();
               return taken;
           }).get();
}

template <typename Lock>
class SyncLockTest : public testing::Test {
protected:
    Lock m_lock;
};

using LockKinds = testing::Types<CMutex, CCriticalSection>;
TYPED_TEST_SUITE(SyncLockTest, LockKinds);

TYPED_TEST(SyncLockTest, RecursiveOnOneThreadUntilEveryLockIsUndone) {
    CSyncObject& lock = this->m_lock;
    ASSERT_TRUE(lock.Lock());
    ASSERT_TRUE(lock.Lock(0));
    ASSERT_TRUE(lock.Lock(50));
    EXPECT_FALSE(OtherThreadCanLock(lock));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(OtherThreadCanLock(lock));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(OtherThreadCanLock(lock));
}

TYPED_TEST(SyncLockTest, HeldLockTimesOutForOtherThreads) {
    CSyncObject& lock = this->m_lock;
    ASSERT_TRUE(lock.Lock());
    const bool taken = std::async(std::launch::async, [&] { return lock.Lock(20); }).get();
    EXPECT_FALSE(taken);
    lock.Unlock();
}

TYPED_TEST(SyncLockTest, UnlockByAThreadThatDoesNotHoldItFails) {
    CSyncObject& lock = this->m_lock;
    EXPECT_FALSE(lock.Unlock());
    ASSERT_TRUE(lock.Lock());
    EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.Unlock(); }).get());
    EXPECT_FALSE(OtherThreadCanLock(lock));
    EXPECT_TRUE(lock.Unlock());
}

TYPED_TEST(SyncLockTest, ExcludesAcrossThreads) {
    constexpr int kIncrements = 20000;
    int counter = 0;  // deliberately not atomic: the lock alone must keep the count right
    auto work = [&] {
        for (int i = 0; i < kIncrements; ++i) {
            CSingleLock guard(&this->m_lock, true);
            CSingleLock nested(&this->m_lock, true);
            const int seen = counter;
            counter = seen + 1;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2 * kIncrements);
}

TEST(SyncSingleLock, ReleasesOnDestructionAndTakesTheObjectOnlyOnce) {
    CMutex mutex;
    {
        CSingleLock guard(&mutex);
        EXPECT_FALSE(guard.IsLocked());
        EXPECT_TRUE(OtherThreadCanLock(mutex));
        EXPECT_TRUE(guard.Lock());
        EXPECT_TRUE(guard.Lock());  // already held: not taken a second time
        EXPECT_TRUE(guard.IsLocked());
        EXPECT_FALSE(OtherThreadCanLock(mutex));
        EXPECT_TRUE(guard.Unlock());
        EXPECT_FALSE(guard.IsLocked());
        EXPECT_TRUE(OtherThreadCanLock(mutex));
        EXPECT_TRUE(guard.Unlock());  // unlocking an unlocked guard is harmless
        guard.Lock();
    }
    EXPECT_TRUE(OtherThreadCanLock(mutex));
}

TEST(SyncSingleLock, FailedTimedLockLeavesGuardUnlocked) {
    CMutex mutex(true);  // owned by this thread from the start
    std::async(std::launch::async, [&] {
        CSingleLock guard(&mutex);
        EXPECT_FALSE(guard.Lock(10));
        EXPECT_FALSE(guard.IsLocked());
    }).get();
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(OtherThreadCanLock(mutex));
}

}  // namespace

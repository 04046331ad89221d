#include "platform/win32/Sync.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/ProcessGlobals.h"
#include "support/LockCheckRecorder.h"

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

// Held means held by this thread, at any depth, by every way of taking it; a failed or foreign
// unlock changes nothing.
TYPED_TEST(SyncLockTest, KnowsWhetherTheCallingThreadHoldsIt) {
    CRecursiveLock& lock = this->m_lock;
    auto heldElsewhere = [&] { return std::async(std::launch::async, [&] { return lock.IsHeldByCurrentThread(); }).get(); };
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    EXPECT_FALSE(lock.Unlock());
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    for (DWORD timeout : {INFINITE, DWORD{0}, DWORD{30}}) {
        SCOPED_TRACE(timeout);
        ASSERT_TRUE(lock.Lock(timeout));
        EXPECT_TRUE(lock.IsHeldByCurrentThread());
        EXPECT_FALSE(heldElsewhere());
        ASSERT_TRUE(lock.Lock(timeout));
        EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.Unlock(); }).get());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_TRUE(lock.IsHeldByCurrentThread());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsHeldByCurrentThread());
    }
    // Taken by another thread: this one still does not hold it, and a timed wait fails.
    std::promise<void> taken, release;
    std::thread holder([&] {
        lock.Lock();
        taken.set_value();
        release.get_future().wait();
        lock.Unlock();
    });
    taken.get_future().wait();
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    EXPECT_FALSE(lock.Lock(10));
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    release.set_value();
    holder.join();
}

TEST(SyncAssertHeld, FiresOnlyWhereTheLockIsNotHeldByTheCaller) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    qm::test::LockCheckRecorder recorder;
    CMutex mutex;
    AssertHeld(mutex);
    EXPECT_EQ(recorder.Misses(), 1);
    EXPECT_NE(recorder.LastFunction().find("TestBody"), std::string::npos) << recorder.LastFunction();
    {
        CSingleLock guard(&mutex, true);
        AssertHeld(mutex);
        CSingleLock nested(&mutex, true);
        AssertHeld(mutex);
    }
    EXPECT_EQ(recorder.Misses(), 1);
    AssertHeld(mutex);
    EXPECT_EQ(recorder.Misses(), 2);
    CSingleLock guard(&mutex, true);
    std::async(std::launch::async, [&] { AssertHeld(mutex); }).get();
    EXPECT_EQ(recorder.Misses(), 3);
}

TEST(SyncAssertHeldDeathTest, WithoutAHandlerAMissNamesThePlaceAndAborts) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CCriticalSection section;
    EXPECT_DEATH(AssertHeld(section), "Lock not held: .*SyncTest.cpp:[0-9]+ in ");
}

// A wait lets go of the push's locks and the process-wide one, each as often as held, so another
// thread can take them meanwhile, and takes them back as often afterwards.
TEST(SyncWaitingScope, LetsGoOfThePushLocksAndTheNamedOneForTheWaitAndTakesThemBackAsOften) {
    CMutex named, push, other;
    SetLockReleasedWhileWaiting(&named);
    const auto freeElsewhere = [](CMutex& lock) {
        bool free = false;
        std::thread([&] {
            free = lock.Lock(0);
            if (free) lock.Unlock();
        }).join();
        return free;
    };
    {
        // A lock taken before them (as the painting lock is) stays held, and they are taken back
        // inside it, in their order.
        CSingleLock o(&other, true);
        CSingleLock p(&push, true);
        const WaitReleasable pushWhileWaiting(&push);
        CSingleLock n1(&named, true);
        CSingleLock n2(&named);
        named.Lock();  // held twice
        {
            const WaitingScope waiting;
            EXPECT_TRUE(freeElsewhere(named));
            EXPECT_TRUE(freeElsewhere(push));
            EXPECT_FALSE(freeElsewhere(other)) << "not named";
        }
        EXPECT_FALSE(freeElsewhere(named));
        EXPECT_FALSE(freeElsewhere(push));
        EXPECT_TRUE(named.Unlock());
        EXPECT_TRUE(named.IsHeldByCurrentThread()) << "still held once, by its guard";
    }
    EXPECT_FALSE(named.IsHeldByCurrentThread());
    {
        // Nothing held: nothing to let go of.
        const WaitingScope waiting;
        EXPECT_FALSE(named.IsHeldByCurrentThread());
    }
    // Back to the engine's.
    SetLockReleasedWhileWaiting(&AudioMutex);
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

/*
 * Drives a CDescriptorWatcher with eventfd counters and a socket pair, and checks when its
 * callbacks run and when they stop. A test registers a descriptor, makes it readable from its own
 * thread, and the watcher's thread runs the callback, so what both sides touch is atomic, handed
 * over through a promise, or used by the callback alone. Callbacks that must not be called again
 * for the same signal drain the counter first; others leave it readable on purpose, to show that
 * the watcher itself has stopped watching. Misuse is checked through the text a
 * CapturingMessageSink collects, and the last test races Reset against a thread that signals
 * without pause.
 */
#include "core/threads/CDescriptorWatcher.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/ThreadRoles.h"
#include "support/CapturingMessageSink.h"

namespace {

using namespace std::chrono_literals;

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". Tests compare the result with exactly 1, which catches a repeated message as
// well as a missing one.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A counter descriptor the test makes readable, as a device would.
class Counter {
public:
    // The count starts at 0, so nothing is readable before the first Signal. Non-blocking mode
    // lets Drain on an empty counter return at once instead of stalling the watcher's thread.
    Counter() : fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Counter() {
        if (fd >= 0) ::close(fd);
    }
    // Adds 1 to the kernel's count, so signals merge until someone drains: three calls leave the
    // value 3, which one Drain takes away. Tests that count callbacks therefore wait for each one
    // before they signal again.
    void Signal() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
    // One read takes the whole count and sets it back to 0, which ends the readable state.
    void Drain() const {
        std::uint64_t value;
        [[maybe_unused]] const ssize_t read = ::read(fd, &value, sizeof value);
    }
    int fd;
};

// Polls about once a millisecond for at least five seconds, then tries one last time. A condition
// that never comes true gives false, so the calling test fails instead of hanging.
template <typename Predicate>
bool WaitUntil(Predicate predicate) {
    for (int i = 0; i < 5000; ++i) {
        if (predicate()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return predicate();
}

}  // namespace

TEST(DescriptorWatcher, AReadableDescriptorCallsItsCallbackOnTheWatcherThread) {
    CDescriptorWatcher watcher;
    Counter counter;
    std::promise<std::string> thread;
    // A promise accepts one value and throws on a second, so this flag keeps any later callback
    // from setting it again. Only the callback uses it, hence no atomic.
    bool first = true;
    CDescriptorRegistration registration = watcher.Register(
        counter.fd, EPOLLIN,
        [&](std::uint32_t events) {
            counter.Drain();
            if (std::exchange(first, false)) thread.set_value(events & EPOLLIN ? DescribeCurrentThread() : "no EPOLLIN");
        },
        "CTest");
    ASSERT_TRUE(registration.IsActive());
    EXPECT_EQ(watcher.RegistrationCount(), 1u);
    counter.Signal();
    EXPECT_EQ(thread.get_future().get(), "a worker thread of CDescriptorWatcher");
    registration.Reset();
    EXPECT_EQ(watcher.RegistrationCount(), 0u);
}

// One watcher goes through four kinds of misuse in turn. After the throwing callback and after the
// closed descriptor, the healthy counter is signalled again to prove that the thread still serves
// it.
TEST(DescriptorWatcher, BadUseIsReportedOnceAndTheWatcherGoesOn) {
    CapturingMessageSink sink;
    CDescriptorWatcher watcher;
    Counter counter;
    std::atomic<int> calls{0};
    // Drains the shared counter whatever descriptor it was registered for, so it can also be
    // handed to the registrations that are expected to fail.
    auto count = [&](std::uint32_t) {
        counter.Drain();
        ++calls;
    };
    CDescriptorRegistration first = watcher.Register(counter.fd, EPOLLIN, count, "CTest");
    CDescriptorRegistration twice = watcher.Register(counter.fd, EPOLLIN, count, "CTest");
    EXPECT_TRUE(first.IsActive());
    EXPECT_FALSE(twice.IsActive());
    EXPECT_EQ(Count(sink.DebugText(), "CTest> descriptor " + std::to_string(counter.fd) + " is registered with the watcher already"), 1u)
        << sink.DebugText();
    CDescriptorRegistration bad = watcher.Register(-1, EPOLLIN, count, "CTest");
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(Count(sink.DebugText(), "CTest> descriptor -1 cannot be watched"), 1u) << sink.DebugText();

    // A callback that throws: reported once, its descriptor no longer watched, the others served.
    Counter thrower;
    std::atomic<int> throws{0};
    CDescriptorRegistration throwing = watcher.Register(
        thrower.fd, EPOLLIN,
        [&](std::uint32_t) {
            ++throws;
            throw std::runtime_error("parse error");
        },
        "CThrower");
    thrower.Signal();
    ASSERT_TRUE(WaitUntil([&] { return throws == 1; }));
    // Sent only after the throw has been seen, so this call shows that the exception did not end
    // the watcher's thread.
    counter.Signal();
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
    // The thrower is never drained and is signalled again before the counter. By the time calls
    // reaches 2 the watcher has woken with both descriptors readable, so a thrower still being
    // watched would have had its chance to raise throws above 1.
    thrower.Signal();
    counter.Signal();
    ASSERT_TRUE(WaitUntil([&] { return calls == 2; }));
    EXPECT_EQ(throws, 1) << "never called again, though its descriptor stays readable";
    EXPECT_EQ(Count(sink.DebugText(), "CThrower> the callback of descriptor " + std::to_string(thrower.fd) + " threw (parse error)"), 1u)
        << sink.DebugText();

    // A descriptor closed while registered: found when it is unregistered.
    const int closing = ::eventfd(0, EFD_CLOEXEC);
    // Closing the last descriptor of an eventfd makes the kernel drop it from the epoll set
    // without telling anyone. The registration still looks active, and the mismatch only shows
    // when Reset tries to remove it.
    CDescriptorRegistration closed = watcher.Register(closing, EPOLLIN, count, "CCloser");
    ASSERT_TRUE(closed.IsActive());
    ::close(closing);
    closed.Reset();
    EXPECT_EQ(Count(sink.DebugText(), "CCloser> descriptor " + std::to_string(closing) + " was closed while it was registered"), 1u)
        << sink.DebugText();
    counter.Signal();
    EXPECT_TRUE(WaitUntil([&] { return calls == 3; }));
}

// Shutting down both directions leaves the socket in a lasting hang-up state that no read can
// clear. Only ending the watch keeps the callback from being called over and over.
TEST(DescriptorWatcher, AHangUpIsDeliveredOnceAndTheDescriptorIsNoLongerWatched) {
    CDescriptorWatcher watcher;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair), 0);
    std::atomic<int> hangUps{0};
    CDescriptorRegistration registration = watcher.Register(
        pair[0], EPOLLIN | EPOLLRDHUP,
        [&](std::uint32_t events) {
            char byte;
            // Ends at 0, which the shut-down socket returns, or at -1 when the non-blocking socket
            // has no data.
            while (::read(pair[0], &byte, 1) > 0) {
            }
            // epoll reports EPOLLHUP whether or not it was asked for, so it is missing from the
            // mask given to Register.
            if (events & EPOLLHUP) ++hangUps;
        },
        "CTest");
    ::shutdown(pair[0], SHUT_RDWR);
    ASSERT_TRUE(WaitUntil([&] { return hangUps == 1; }));
    // Leaves time for a second, unwanted delivery before the count is checked again.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(hangUps, 1);
    // Unregister before closing; the other order is the closed-while-registered case that the
    // watcher reports.
    registration.Reset();
    ::close(pair[0]);
    ::close(pair[1]);
}

// The callback never drains, so the counter stays readable and a registration that survived its
// own Reset would be called again.
TEST(DescriptorWatcher, ARegistrationResetFromItsOwnCallbackEndsAfterThatCall) {
    CDescriptorWatcher watcher;
    Counter counter;
    std::atomic<int> calls{0};
    auto registration = std::make_unique<CDescriptorRegistration>();
    // The registration is stored after Register returns; the callback reaches it through this
    // atomic, since the descriptor's wake-up orders nothing the thread sanitizer can see.
    std::atomic<CDescriptorRegistration*> stored{nullptr};
    *registration = watcher.Register(
        counter.fd, EPOLLIN,
        [&](std::uint32_t) {
            ++calls;
            // Null until the test has stored the pointer. The test signals only after that store,
            // so the first call already finds it and resets.
            if (CDescriptorRegistration* own = stored.load(std::memory_order_acquire)) own->Reset();
        },
        "CTest");
    stored.store(registration.get(), std::memory_order_release);
    counter.Signal();
    ASSERT_TRUE(WaitUntil([&] { return watcher.RegistrationCount() == 0; }));
    EXPECT_EQ(calls, 1) << "left unread, but gone";
}

// Many registrations come and go while their descriptors keep becoming readable: once Reset has
// returned, the callback of that registration never runs.
TEST(DescriptorWatcherThreads, NoEventReachesARemovedRegistration) {
    CDescriptorWatcher watcher;
    constexpr int kDescriptors = 8;
    constexpr int kRounds = 1000;
    std::array<Counter, kDescriptors> counters;
    std::atomic<bool> writing{true};
    // Keeps all eight counters readable while registrations change. The descriptors are
    // non-blocking, so a full counter makes the write fail rather than block this thread.
    std::thread writer([&] {
        while (writing)
            for (const Counter& counter : counters) counter.Signal();
    });
    // One record for each registration, shared between its callback and the test. Callbacks keep a
    // raw pointer to it, so the records are allocated singly, stay put when the vector grows, and
    // are kept until the end of the test.
    struct Life {
        std::atomic<bool> removed{false};
        std::atomic<int> lateCalls{0};
        std::atomic<int> calls{0};
    };
    std::vector<std::unique_ptr<Life>> lives;
    std::array<CDescriptorRegistration, kDescriptors> registrations;
    int delivered = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int slot = round % kDescriptors;
        if (registrations[slot].IsActive()) {
            registrations[slot].Reset();
            // Set only after Reset has returned, so a callback that sees it true is running too
            // late. The record is that of the slot's previous user: round 8 takes slot 0 again and
            // marks lives[0].
            lives[round - kDescriptors]->removed = true;
        }
        lives.push_back(std::make_unique<Life>());
        Life* life = lives.back().get();
        const Counter& counter = counters[slot];
        registrations[slot] = watcher.Register(
            counter.fd, EPOLLIN,
            [life, &counter](std::uint32_t) {
                counter.Drain();
                ++life->calls;
                if (life->removed) ++life->lateCalls;
            },
            "CTest");
        ASSERT_TRUE(registrations[slot].IsActive());
        // A short pause every 50 rounds lets the watcher deliver something; without it
        // registrations could be replaced so fast that the final check on delivered had nothing to
        // count.
        if (round % 50 == 0) std::this_thread::sleep_for(1ms);
    }
    for (int slot = 0; slot < kDescriptors; ++slot) {
        registrations[slot].Reset();
        // The last eight records belong to the registrations still active. With 1000 rounds, slot
        // 0 maps to lives[992], and 992 % 8 is 0, so slot and record match.
        lives[kRounds - kDescriptors + slot]->removed = true;
    }
    writing = false;
    // The writer uses the counters by reference, so it must have ended before they are destroyed.
    writer.join();
    for (const auto& life : lives) {
        EXPECT_EQ(life->lateCalls, 0);
        delivered += life->calls;
    }
    EXPECT_GT(delivered, 0) << "events arrived while the registrations changed";
}

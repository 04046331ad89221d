/*
 * Checks the per-thread message queue: posting, filtered reading, quit requests, dispatch and
 * timers. Messages are posted to the test's own thread or to a ReceiverThread, then read back with
 * PeekMessage or GetMessage and compared in order. Timer tests pump the queue until the timer
 * procedure or the window dispatcher has noted enough calls in the globals below. The queue,
 * timers and hooks outlive a single test, so the fixture clears them on both sides of each one.
 * Several timer tests depend on real time; the last one moves a held clock instead.
 */
#include "platform/win32/MessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/win32/Time.h"
#include "support/MessagePump.h"

namespace {

using namespace std::chrono_literals;

// The handles are mere numbers to compare; no window stands behind them.
HWND FakeWindow(INT_PTR value) { return reinterpret_cast<HWND>(value); }
// As a filter, -1 selects only messages that have no window.
const HWND kThreadMessagesOnly = FakeWindow(-1);

struct TimerCall {
    HWND hwnd;
    UINT message;
    UINT_PTR id;
};
// Timer procedures are plain function pointers, so their calls are noted in a global. It needs no
// lock because a procedure runs on the thread that pumps, here the test's own.
std::vector<TimerCall> g_timerCalls;
void RecordTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD) { g_timerCalls.push_back({hwnd, message, id}); }

std::vector<MSG> g_windowMessages;
LRESULT RecordWindowMessage(const MSG& msg) {
    g_windowMessages.push_back(msg);
    // An arbitrary value that the dispatch test looks for, to see that the dispatcher's result is
    // passed on.
    return 42;
}

// Counts by id, so calls from another timer don't disturb the result.
int TimerCallsFor(UINT_PTR id) {
    int count = 0;
    for (const TimerCall& call : g_timerCalls) count += call.id == id;
    return count;
}

// The test thread's queue outlives each test: start and end every test with it empty.
class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override {
        DiscardPendingMessages();
        g_timerCalls.clear();
        g_windowMessages.clear();
    }
    void TearDown() override {
        // Timers go first, so that none can fall due after the queue is emptied. Killing one that
        // the test already killed merely returns false.
        for (UINT_PTR id : m_timers) KillTimer(nullptr, id);
        SetWindowDispatcher(nullptr);
        SetWindowThreadResolver(nullptr);
        DiscardPendingMessages();
    }
    // Id 0 asks for a new timer. The id is kept so that TearDown ends it even when an assertion
    // leaves the test early.
    UINT_PTR StartTimer(UINT elapseMs) {
        const UINT_PTR id = SetTimer(nullptr, 0, elapseMs, RecordTimer);
        m_timers.push_back(id);
        return id;
    }
    std::vector<UINT_PTR> m_timers;
};

// Removes what matches and returns the message numbers in the order read, without dispatching.
// Both bounds at 0 mean no range limit.
std::vector<UINT> ReadAll(HWND filter = nullptr, UINT min = 0, UINT max = 0) {
    std::vector<UINT> numbers;
    MSG msg;
    while (PeekMessage(&msg, filter, min, max, PM_REMOVE)) numbers.push_back(msg.message);
    return numbers;
}

TEST_F(MessageQueueTest, PostedMessagesComeOutInOrderWithTheirFields) {
    const DWORD before = GetTickCount();
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 1, 10, -20));
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_APP, 30, 40));
    ASSERT_TRUE(PostMessage(nullptr, WM_USER, 0, 0));

    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.wParam, 10u);
    EXPECT_EQ(msg.lParam, -20);
    // Unsigned differences stay right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 0x20.
    EXPECT_LE(static_cast<DWORD>(msg.time - before), static_cast<DWORD>(GetTickCount() - before));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_EQ(msg.wParam, 30u);
    EXPECT_EQ(msg.lParam, 40);
    EXPECT_EQ(ReadAll(), std::vector<UINT>{WM_USER});
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, NoRemoveLeavesTheMessageInPlace) {
    PostMessage(nullptr, WM_USER + 7, 1, 2);
    PostMessage(nullptr, WM_USER + 8, 3, 4);
    MSG msg;
    // Two looks must show the same first message; had the first look taken it, the second would
    // show WM_USER + 8.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, WM_USER + 7);
    }
    EXPECT_EQ(ReadAll(), (std::vector<UINT>{WM_USER + 7, WM_USER + 8}));
}

// Both bounds are inclusive, except that 0 and 0 let everything through.
struct RangeCase {
    UINT min;
    UINT max;
    std::vector<UINT> taken;  // in this order; the rest stays, in order
    std::vector<UINT> left;
};

// With WM_USER to WM_USER + 3, only WM_USER + 1 is taken; WM_USER + 5 lies above the range and
// stays first among the rest. The WM_TIMER here is posted like any other message, so it keeps its
// place in the order.
TEST_F(MessageQueueTest, RangeFilterTakesOnlyMatchingNumbersAndKeepsTheRestInOrder) {
    const std::vector<UINT> posted = {WM_USER + 5, WM_APP, WM_NULL, WM_USER + 1, WM_TIMER, WM_APP + 3};
    const RangeCase cases[] = {
        {0, 0, posted, {}},
        {WM_APP, WM_APP, {WM_APP}, {WM_USER + 5, WM_NULL, WM_USER + 1, WM_TIMER, WM_APP + 3}},
        {WM_USER, WM_USER + 3, {WM_USER + 1}, {WM_USER + 5, WM_APP, WM_NULL, WM_TIMER, WM_APP + 3}},
        // The range the engine pumps while it waits to close.
        {0, WM_TIMER, {WM_NULL, WM_TIMER}, {WM_USER + 5, WM_APP, WM_USER + 1, WM_APP + 3}},
        {WM_APP + 1, 0xFFFF, {WM_APP + 3}, {WM_USER + 5, WM_APP, WM_NULL, WM_USER + 1, WM_TIMER}},
    };
    for (const RangeCase& c : cases) {
        for (UINT message : posted) PostMessage(nullptr, message, 0, 0);
        EXPECT_EQ(ReadAll(nullptr, c.min, c.max), c.taken) << c.min << ".." << c.max;
        // Also empties the queue for the next case.
        EXPECT_EQ(ReadAll(), c.left) << c.min << ".." << c.max;
    }
}

TEST_F(MessageQueueTest, WindowFilterSeparatesWindowAndThreadMessages) {
    const HWND a = FakeWindow(0x100), b = FakeWindow(0x200);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(nullptr, WM_USER + 2, 0, 0);
    PostMessage(b, WM_USER + 3, 0, 0);
    PostMessage(a, WM_USER + 4, 0, 0);

    EXPECT_EQ(ReadAll(a), (std::vector<UINT>{WM_USER + 1, WM_USER + 4}));
    EXPECT_EQ(ReadAll(kThreadMessagesOnly), std::vector<UINT>{WM_USER + 2});
    MSG msg;
    // The two filtered reads took the rest, so an unfiltered look finds only b's message.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWhateverTheRange) {
    PostMessage(nullptr, WM_USER, 0, 0);
    PostQuitMessage(3);
    PostMessage(nullptr, WM_USER + 1, 0, 0);

    MSG msg;
    // Nothing posted lies in this range, so the pending quit shows through although it is outside
    // the range too. PM_NOREMOVE keeps the request for the reads below.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The quit was requested between the two posts, yet both come out before it.
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);
    // GetMessage returns false for WM_QUIT, which is what ends a message loop; the exit code
    // arrives in wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // one quit request, read once
}

TEST_F(MessageQueueTest, QueueRefusesMessagesBeyondItsLimit) {
    // Numbered by wParam so that the check below can tell which message is the oldest.
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(PostMessage(nullptr, WM_USER, static_cast<WPARAM>(i), 0));
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A full queue refuses the new message and keeps the oldest; taking one out makes room for one
    // more.
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(PostMessage(nullptr, WM_USER, 0, 0));
}

// A thread that makes its queue, reports its id and reads messages until WM_QUIT.
class ReceiverThread {
public:
    // Waits for the id, so the queue exists by the time the constructor returns and a test can
    // post at once.
    ReceiverThread() : m_thread([this] { Run(); }) { m_threadId = m_ready.get_future().get(); }
    // Covers a test that ends early on a failed assertion: destroying a std::thread that is still
    // joinable would terminate the program.
    ~ReceiverThread() {
        if (m_thread.joinable()) Stop();
    }
    DWORD Id() const { return m_threadId; }
    // The quit is posted like any other message, so it is read after everything this caller posted
    // before it. The join makes it safe to read m_received, which the thread writes without a
    // lock. The quit itself isn't in the result.
    std::vector<MSG> Stop() {
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        return m_received;
    }

private:
    void Run() {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
        // Only after the queue is made: a post to a thread without one fails.
        m_ready.set_value(GetCurrentThreadId());
        while (GetMessage(&msg, nullptr, 0, 0)) m_received.push_back(msg);
    }

    std::promise<DWORD> m_ready;
    std::vector<MSG> m_received;
    DWORD m_threadId = 0;
    // Declared last because members are built in this order: Run uses the promise and the vector
    // as soon as the thread starts.
    std::thread m_thread;
};

TEST_F(MessageQueueTest, CrossThreadPostsArriveInOrderAndWakeTheWaitingReader) {
    ReceiverThread receiver;
    for (WPARAM i = 0; i < 100; ++i) ASSERT_TRUE(PostThreadMessage(receiver.Id(), WM_APP, i, 0));
    const std::vector<MSG> received = receiver.Stop();
    ASSERT_EQ(received.size(), 100u);
    for (WPARAM i = 0; i < 100; ++i) EXPECT_EQ(received[i].wParam, i);
    EXPECT_EQ(ReadAll(), std::vector<UINT>{});  // nothing went to the poster's own queue
}

TEST_F(MessageQueueTest, PostToAThreadWithoutQueueFails) {
    DWORD ended = 0;
    std::thread([&] {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ended = GetCurrentThreadId();
    }).join();  // joined: its queue is gone with it
    // This thread never touched a message function, so it never had a queue.
    const DWORD neverQueued = std::async(std::launch::async, [] { return GetCurrentThreadId(); }).get();
    EXPECT_FALSE(PostThreadMessage(ended, WM_USER, 0, 0));
    EXPECT_FALSE(PostThreadMessage(neverQueued, WM_USER, 0, 0));
    EXPECT_FALSE(PostThreadMessage(0, WM_USER, 0, 0));
}

TEST_F(MessageQueueTest, PostsFromSeveralThreadsKeepEachThreadsOrder) {
    constexpr int kThreads = 4, kEach = 500;
    const DWORD self = GetCurrentThreadId();
    // A read makes sure this thread has its queue before the others post to it.
    ReadAll();
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([=] {
            // The message number names the sender and wParam counts its posts, so each sender's
            // order can be checked however the threads interleave.
            for (int i = 0; i < kEach; ++i) PostThreadMessage(self, WM_USER + t, static_cast<WPARAM>(i), 0);
        });
    for (std::thread& poster : posters) poster.join();

    std::vector<WPARAM> next(kThreads, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const UINT t = msg.message - WM_USER;
        // Guards the index below. A number under WM_USER wraps to a huge unsigned value and fails
        // here as well.
        ASSERT_LT(t, static_cast<UINT>(kThreads));
        EXPECT_EQ(msg.wParam, next[t]++);
    }
    for (WPARAM count : next) EXPECT_EQ(count, static_cast<WPARAM>(kEach));
}

TEST_F(MessageQueueTest, WindowThreadResolverRoutesWindowPosts) {
    static DWORD s_receiverId;
    ReceiverThread receiver;
    // The resolver is a plain function pointer, so the id reaches it through a static.
    s_receiverId = receiver.Id();
    // Returning 0 means that no thread owns the window, and the post then fails.
    SetWindowThreadResolver([](HWND hwnd) -> DWORD { return hwnd == FakeWindow(0x10) ? s_receiverId : 0; });
    EXPECT_TRUE(PostMessage(FakeWindow(0x10), WM_USER, 5, 0));
    EXPECT_FALSE(PostMessage(FakeWindow(0x20), WM_USER, 6, 0));  // no such window
    EXPECT_TRUE(PostMessage(nullptr, WM_USER + 1, 7, 0));         // a thread message stays here
    const std::vector<MSG> received = receiver.Stop();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].hwnd, FakeWindow(0x10));
    EXPECT_EQ(received[0].wParam, 5u);
    EXPECT_EQ(ReadAll(), std::vector<UINT>{WM_USER + 1});
}

TEST_F(MessageQueueTest, DispatchSendsWindowMessagesToTheWindowDispatcherOnly) {
    SetWindowDispatcher(RecordWindowMessage);
    const MSG forWindow{FakeWindow(0x30), WM_USER, 1, 2, 0};
    const MSG forThread{nullptr, WM_USER, 1, 2, 0};
    EXPECT_EQ(DispatchMessage(&forWindow), 42);
    // A message without a window never reaches the dispatcher, and neither does a null pointer;
    // both give 0.
    EXPECT_EQ(DispatchMessage(&forThread), 0);
    EXPECT_EQ(DispatchMessage(nullptr), 0);
    ASSERT_EQ(g_windowMessages.size(), 1u);
    EXPECT_EQ(g_windowMessages[0].hwnd, FakeWindow(0x30));
    SetWindowDispatcher(nullptr);
    EXPECT_EQ(DispatchMessage(&forWindow), 0);
}

TEST_F(MessageQueueTest, WindowlessTimerFiresRepeatedlyThroughItsProcedure) {
    const UINT_PTR id = StartTimer(10);
    ASSERT_NE(id, 0u);
    // Three calls show that the timer repeats and isn't used up by its first message.
    ASSERT_TRUE(PumpMessagesUntil([&] { return TimerCallsFor(id) >= 3; }));
    EXPECT_EQ(g_timerCalls[0].hwnd, nullptr);
    EXPECT_EQ(g_timerCalls[0].message, WM_TIMER);
}

TEST_F(MessageQueueTest, TimerMessageCarriesIdAndProcedureAndComesAfterPostedMessages) {
    const UINT_PTR id = StartTimer(10);
    // Lets the timer fall due before the post, so that its message coming second is due to rank
    // and not to time.
    Sleep(15);
    PostMessage(nullptr, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, id);
    // The message carries the procedure along with the id.
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&RecordTimer));
    // Outside the range or the window filter, a due timer is not reported.
    Sleep(15);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_APP, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessage(&msg, FakeWindow(0x40), 0, 0, PM_NOREMOVE));
    // The timer was due all along: the same look with a matching filter finds it.
    EXPECT_TRUE(PeekMessage(&msg, kThreadMessagesOnly, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, OverdueTimerYieldsOneMessageNotOnePerMissedPeriod) {
    // The sleep ends halfway between two periods, so the next one falls due well after the
    // checks below even on a loaded machine.
    const UINT_PTR id = StartTimer(100);
    // The periods at 100, 200 and 300 ms pass unread and the next ends at 400 ms, so a timer that
    // queued each one would give three messages.
    Sleep(350);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // not removed by the first look
    EXPECT_EQ(msg.wParam, id);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, KillTimerStopsIt) {
    const UINT_PTR id = StartTimer(10);
    ASSERT_TRUE(PumpMessagesUntil([&] { return TimerCallsFor(id) >= 1; }));
    EXPECT_TRUE(KillTimer(nullptr, id));
    const int calls = TimerCallsFor(id);
    // Room for about six more periods if the timer were still alive.
    PumpMessagesFor(60ms);
    EXPECT_EQ(TimerCallsFor(id), calls);
    // The second kill finds nothing, which also shows that the first one removed it.
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(MessageQueueTest, KillTimerInsideItsOwnProcedure) {
    static int s_calls;
    // A static keeps its value when the test is repeated in the same process.
    s_calls = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timerId, DWORD) {
        ++s_calls;
        KillTimer(nullptr, timerId);
    });
    // Kept for TearDown in case the procedure never runs.
    m_timers.push_back(id);
    ASSERT_TRUE(PumpMessagesUntil([] { return s_calls >= 1; }));
    PumpMessagesFor(50ms);
    EXPECT_EQ(s_calls, 1);
}

TEST_F(MessageQueueTest, SetTimerWithTheSameIdResetsIt) {
    const UINT_PTR id = StartTimer(60000);
    EXPECT_EQ(SetTimer(nullptr, id, 10, RecordTimer), id);  // now 10 ms, still one timer
    // Only the new period can bring two calls this soon; the old one was a minute.
    ASSERT_TRUE(PumpMessagesUntil([&] { return TimerCallsFor(id) >= 2; }));
    EXPECT_TRUE(KillTimer(nullptr, id));
    // A second timer under the same id would make this kill succeed.
    EXPECT_FALSE(KillTimer(nullptr, id));

    const HWND window = FakeWindow(0x50);
    SetWindowDispatcher(RecordWindowMessage);
    // With a window, the caller's id is kept as given. Without a procedure, the WM_TIMER goes to
    // the window dispatcher.
    EXPECT_EQ(SetTimer(window, 7, 60000, nullptr), 7u);
    EXPECT_EQ(SetTimer(window, 7, 10, nullptr), 7u);
    ASSERT_TRUE(PumpMessagesUntil([] { return !g_windowMessages.empty(); }));
    EXPECT_EQ(g_windowMessages[0].message, WM_TIMER);
    EXPECT_EQ(g_windowMessages[0].hwnd, window);
    EXPECT_EQ(g_windowMessages[0].wParam, 7u);
    // This timer isn't in m_timers, so the test has to end it itself.
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
}

TEST_F(MessageQueueTest, WindowlessTimerIdsAreFreshAcrossThreads) {
    const UINT_PTR a = StartTimer(60000);
    const UINT_PTR b = StartTimer(60000);
    // Larger than either id, so it can't be one of them.
    const UINT_PTR unknown = a + b + 1000;
    const UINT_PTR c = SetTimer(nullptr, unknown, 60000, RecordTimer);  // not a timer of this thread
    m_timers.push_back(c);
    const UINT_PTR other = std::async(std::launch::async, [] {
                               const UINT_PTR id = SetTimer(nullptr, 0, 60000, nullptr);
                               KillTimer(nullptr, id);
                               return id;
                           }).get();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Without a window, an id that isn't a running timer is not adopted; a fresh one is given
    // instead.
    EXPECT_NE(c, unknown);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Ids differ between threads as well, even though the other thread's timer has already been
    // killed.
    EXPECT_NE(other, a);
    EXPECT_NE(other, b);
    EXPECT_NE(other, c);
}

TEST_F(MessageQueueTest, TimersBelongToTheThreadThatSetThem) {
    const UINT_PTR id = StartTimer(10);
    const bool seenOrKilledElsewhere = std::async(std::launch::async, [id] {
                                           // Longer than the period, so the timer is due while the
                                           // other thread looks.
                                           Sleep(20);
                                           MSG msg;
                                           // False only if both fail: no timer message to read
                                           // there and no timer to kill.
                                           return PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) ||
                                                  KillTimer(nullptr, id);
                                       }).get();
    EXPECT_FALSE(seenOrKilledElsewhere);
    ASSERT_TRUE(PumpMessagesUntil([&] { return TimerCallsFor(id) >= 1; }));
}

TEST_F(MessageQueueTest, GetMessageWakesForADueTimer) {
    const UINT_PTR id = StartTimer(10);
    MSG msg;
    // The queue is empty, so the call has to wait and be woken by the timer alone.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, id);
}

// A held clock: the timers fall due exactly as it moves, never by real time passing, and keep
// what they had left when it is let go.
TEST_F(MessageQueueTest, AHeldClockDrivesTheTimersAlone) {
    // Optional so that the clock can be let go in the middle of the test.
    std::optional<HeldTimerClock> clock(std::in_place);
    const UINT_PTR slow = StartTimer(100);
    const UINT_PTR fast = StartTimer(30);
    // At 99 ms the fast timer has passed 30, 60 and 90, and the slow one is 1 ms short of its
    // first period.
    clock->Run(99);
    EXPECT_EQ(TimerCallsFor(slow), 0);
    EXPECT_EQ(TimerCallsFor(fast), 3);
    clock->Run(1);
    EXPECT_EQ(TimerCallsFor(slow), 1);
    // Longer than either period in real time, and neither may fire.
    Sleep(120);
    PumpPendingMessages();
    EXPECT_EQ(TimerCallsFor(slow), 1) << "real time does not move it";
    // The held clock now stands at 1000 ms: ten periods of 100, and 33 of 30, the last at 990. Run
    // delivers each period it passes.
    clock->Run(900);
    EXPECT_EQ(TimerCallsFor(slow), 10);
    EXPECT_EQ(TimerCallsFor(fast), 33);
    // Overdue by many periods: one message, as on the real clock.
    AdvanceThreadTimerClock(1000);
    // The clock jumped to 2000 ms before anything was pumped, so the slow timer adds one call, not
    // ten.
    PumpPendingMessages();
    EXPECT_EQ(TimerCallsFor(slow), 11);
    KillTimer(nullptr, fast);
    clock->Run(50);
    // Letting go must neither fire the timer at once nor restart its period; the remaining 50 ms
    // now pass in real time.
    clock.reset();
    PumpPendingMessages();
    EXPECT_EQ(TimerCallsFor(slow), 11) << "50 ms were left";
    EXPECT_TRUE(PumpMessagesUntil([&] { return TimerCallsFor(slow) == 12; }));
}

}  // namespace

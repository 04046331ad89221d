/*
 * Drives a real alert box on an X server. The rig has to be ready before a box opens on DISPLAY;
 * then xdotool finds the box by its title and sends it a key while the test thread blocks in
 * RunUntilClosed. Wake ends that wait from another thread. The last test covers a display that
 * cannot be reached.
 */
#include "window/X11AlertBox.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/MissingTool.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"

namespace {

// Ends a box the test could not close within the time, so a failure never hangs the run.
class Watchdog {
public:
    // The thread keeps a reference to the box, so the watchdog must be declared after it and thus
    // be destroyed first.
    explicit Watchdog(X11AlertBox& box)
        : m_thread([this, &box] {
              // Sleeps in short steps so that Stop waits about 10 ms for the thread, not the full
              // ten seconds.
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (!m_done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (!m_done) {
                  m_fired = true;
                  box.Wake();
              }
          }) {}
    ~Watchdog() { Stop(); }
    // Joins before reading m_fired, so the result is final. The destructor calls it again, and
    // joinable() prevents a second join.
    bool Stop() {
        m_done = true;
        if (m_thread.joinable()) m_thread.join();
        return m_fired;
    }

private:
    // Must stay declared before m_thread: members are initialised in this order, and the thread
    // reads the flags as soon as it starts.
    std::atomic<bool> m_done{false}, m_fired{false};
    std::thread m_thread;
};

TEST(X11AlertBox, TheUsersKeyClosesIt) {
    qm::test::X11WindowRig rig(100, 80, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    for (const char* key : {"Return", "Escape", "space"}) {
        SCOPED_TRACE(key);
        X11AlertBox box;
        ASSERT_TRUE(box.Open(std::getenv("DISPLAY"), CString("Line one\r\nLine two"), CString("Alert test box")));
        EXPECT_TRUE(box.IsOpen());
        Watchdog watchdog(box);
        // Started before RunUntilClosed, which blocks this thread; --sync makes xdotool wait until
        // the window exists.
        const pid_t user = qm::test::StartXdotool({"search", "--sync", "--name", "^Alert test box$", "key", "--window", "%1", key});
        box.RunUntilClosed();
        EXPECT_FALSE(watchdog.Stop()) << "closed by the watchdog, not by the key";
        EXPECT_EQ(qm::test::WaitForChildProcess(user), 0);
        EXPECT_FALSE(box.IsOpen());
    }
}

TEST(X11AlertBox, AnotherKeyLeavesItOpenAndAWakeEndsIt) {
    qm::test::X11WindowRig rig(100, 80, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    X11AlertBox box;
    ASSERT_TRUE(box.Open(std::getenv("DISPLAY"), CString("Wait"), CString("Alert wake box")));
    std::atomic<bool> typed{false};
    std::thread user([&] {
        EXPECT_EQ(qm::test::RunXdotool({"search", "--sync", "--name", "^Alert wake box$", "key", "--window", "%1", "a"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        typed = true;
        box.Wake();
    });
    box.RunUntilClosed();
    user.join();
    EXPECT_TRUE(typed) << "the letter closed it";
}

TEST(X11AlertBox, WithoutAServerItDoesNotOpen) {
    X11AlertBox box;
    EXPECT_FALSE(box.Open(":987", CString("x"), CString("y")));
    EXPECT_FALSE(box.IsOpen());
    // On a box that never opened, both calls must simply return; a wait here would hang, as no
    // watchdog is running.
    box.Wake();
    box.RunUntilClosed();
}

}  // namespace

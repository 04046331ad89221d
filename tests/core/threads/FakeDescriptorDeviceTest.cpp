// The device test shape: a fake descriptor device driven from the test, its events checked on the
// right thread, the component deleted mid-event, and a worker that never returns.
#include "support/FakeDescriptorDevice.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/threads/CWorkerThread.h"
#include "modules/CInstCustom.h"
#include "support/CapturingMessageSink.h"

namespace {

using namespace std::chrono_literals;
using qm::test::FakeSocketDevice;

class FakeDevice : public ::testing::Test {
protected:
    FakeDevice() {
        device = static_cast<FakeSocketDevice*>(
            root()->GetContents().AddComponent(std::make_unique<FakeSocketDevice>(&synth, root())));
    }
    CInstCustom* root() { return synth.GetRootModule(); }
    void Send(const std::string& packet) {
        ASSERT_EQ(::send(device->TestEnd(), packet.data(), packet.size(), 0), static_cast<ssize_t>(packet.size()));
    }
    // Runs the GUI heap, as the schematic window's timer does, until the count is handled.
    bool PumpUntilHandled(std::size_t count) {
        for (int i = 0; i < 5000; ++i) {
            synth.GetTimedEventQueue().DispatchGuiEvents();
            if (device->handled.size() >= count) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    void Delete() {
        root()->GetContents().RemoveComponent(device).reset();
        device = nullptr;
    }

    CSynth synth;
    FakeSocketDevice* device = nullptr;
};

}  // namespace

TEST_F(FakeDevice, PacketsReachTheComponentInOrderOnTheThreadThatRunsTheGuiHeap) {
    ASSERT_TRUE(device->IsRegistered());
    for (const char* packet : {"one", "two", "three"}) Send(packet);
    ASSERT_TRUE(PumpUntilHandled(3));
    ASSERT_EQ(device->handled.size(), 3u);
    EXPECT_EQ(device->handled[0].text, "one");
    EXPECT_EQ(device->handled[1].text, "two");
    EXPECT_EQ(device->handled[2].text, "three");
    for (const auto& handled : device->handled) EXPECT_EQ(handled.thread, std::this_thread::get_id());
    EXPECT_EQ(std::string(device->R2L_GetString(0, 0).View()), "three");
}

TEST_F(FakeDevice, EventsQueuedForADeletedComponentAreDropped) {
    std::atomic<int> read{0};
    device->onRead = [&] { ++read; };
    Send("late");
    for (int i = 0; i < 5000 && read == 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(read, 1);
    CSyncInstLink* link = device->GetSyncLink()->AddRef();  // the test's own, to watch the count
    for (int i = 0; i < 5000 && link->GetCount() < 3; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(link->GetCount(), 3) << "the component, the queued event and the test";
    Delete();
    synth.GetTimedEventQueue().DispatchGuiEvents();  // must not reach the deleted component
    EXPECT_EQ(link->GetOwner(), nullptr);
    EXPECT_EQ(link->GetCount(), 1) << "the queued event was dropped";
    link->Release();
}

TEST_F(FakeDevice, AComponentDeletedWhileItsCallbackRunsWaitsForItAndIsNeverCalled) {
    std::promise<void> entered;
    std::atomic<bool> deleting{false};
    device->onRead = [&] {
        entered.set_value();
        // Still inside the callback while the component's destructor unregisters.
        while (!deleting) std::this_thread::yield();
        std::this_thread::sleep_for(20ms);
    };
    Send("mid-event");
    entered.get_future().wait();
    CSyncInstLink* link = device->GetSyncLink()->AddRef();
    deleting = true;
    Delete();
    EXPECT_EQ(link->GetCount(), 2) << "the callback's post was made before the registration went";
    synth.GetTimedEventQueue().DispatchGuiEvents();
    EXPECT_EQ(link->GetCount(), 1);
    link->Release();
}

namespace {

// A device whose worker blocks in a read that no stop can end, as a vendor library's read does.
class BlockingReadDevice : public CSyncInst {
public:
    BlockingReadDevice(CSynth* synth, CInstCustom* parent, int descriptor, std::shared_ptr<std::atomic<bool>> returned)
        : CSyncInst(14, synth, parent, 0, 0) {
        m_worker.Start([this, descriptor, returned](std::stop_token stop) {
            char byte;
            while (::read(descriptor, &byte, 1) == 1) {
                // The owner may be gone once the worker was abandoned: the token first.
                if (stop.stop_requested()) break;
                PostSyncEvent(std::make_unique<SyncEventInt>(byte, 0));
            }
            returned->store(true);
        });
    }
    ~BlockingReadDevice() override { m_worker.Stop(); }

private:
    CWorkerThread m_worker{"BlockingReadDevice"};
};

}  // namespace

TEST_F(FakeDevice, DeletingAComponentWhoseWorkerNeverReturnsEndsWithinTheLimitWithOneMessage) {
    CapturingMessageSink sink;
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    CInst* blocking = root()->GetContents().AddComponent(std::make_unique<BlockingReadDevice>(&synth, root(), pipe[0], returned));
    std::this_thread::sleep_for(10ms);
    const auto before = std::chrono::steady_clock::now();
    root()->GetContents().RemoveComponent(blocking).reset();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(waited, CWorkerThread::kJoinLimit + 2s);
    const std::string text = sink.DebugText();
    EXPECT_EQ(text.find("BlockingReadDevice> a worker thread did not stop within 1000 ms"),
              text.rfind("BlockingReadDevice> a worker thread did not stop within 1000 ms"));
    EXPECT_NE(text.find("BlockingReadDevice> a worker thread did not stop"), std::string::npos) << text;
    // The read returns at last; the worker sees its token and touches nothing of the gone component.
    ASSERT_EQ(::write(pipe[1], "x", 1), 1);
    for (int i = 0; i < 5000 && !returned->load(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(returned->load());
    ::close(pipe[0]);
    ::close(pipe[1]);
    // The host lives on: the other device still works.
    Send("still here");
    EXPECT_TRUE(PumpUntilHandled(1));
}

// The stream bridges' frames under threads, with the Ruby side faked: blocks render on one thread
// while the engine's timer thread delivers frames between them, and a thread standing in for the
// interpreter reads the delivered samples and lets go of them, so their blocks go back to the
// free lists from there.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CTimedEventQueue.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/CInstStreamToRuby.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

// Takes the blocks of the frames it gets and hands them to its reader thread, which checks each
// is a run of consecutive samples (or still zeros) and drops it.
class FakeRubyReceiver : public AddedConnectors<CInst> {
public:
    FakeRubyReceiver(CSynth* synth, CInstCustom* parent) : AddedConnectors<CInst>(14, synth, parent, 0, 0) {
        AddIn(51);
        m_reader = std::thread([this] { ReadLoop(); });
    }
    ~FakeRubyReceiver() override {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_reader.join();
    }
    void T_Event(CTimedEventBase* event, WORD) override {
        auto* value = dynamic_cast<CTimedEventValue*>(event);
        if (!value || !value->streamFrame) return;
        {
            std::lock_guard guard(m_lock);
            m_pending.push_back(value->streamFrame);
            ++m_received;
            if (std::this_thread::get_id() != m_audioThread) ++deliveredElsewhere;
        }
        m_wake.notify_all();
    }
    void SetAudioThread() {
        std::lock_guard guard(m_lock);
        m_audioThread = std::this_thread::get_id();
    }
    int DeliveredElsewhere() {
        std::lock_guard guard(m_lock);
        return deliveredElsewhere;
    }
    // Waits (up to a bound) until the reader has read all it was given; the number read.
    int WaitForReader(int& broken) {
        std::unique_lock lock(m_lock);
        m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_read == m_received; });
        broken = m_broken;
        return m_read;
    }

private:
    void ReadLoop() {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
            if (m_pending.empty()) return;
            FrameBlockRef block = std::move(m_pending.front());
            m_pending.pop_front();
            lock.unlock();
            bool consecutive = true;
            const float* samples = block.Samples();
            for (std::int32_t i = 1; i < block.Count(); ++i) {
                if (samples[i] != 0.0f && samples[i] != samples[i - 1] + 1.0f) consecutive = false;
            }
            block = FrameBlockRef();
            lock.lock();
            ++m_read;
            if (!consecutive) ++m_broken;
            m_wake.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<FrameBlockRef> m_pending;
    bool m_stop = false;
    std::thread::id m_audioThread;
    int m_read = 0;
    int m_received = 0;
    int m_broken = 0;
    int deliveredElsewhere = 0;
    std::thread m_reader;
};

constexpr char kRampText[] =
    "float c={0,0,0,0};float step={1.0,1.0,1.0,1.0};movaps xmm0,c;addps xmm0,step;movaps c,xmm0;movaps out0,xmm0;";

TEST(StreamRubyBridgesThreads, BlocksRenderWhileTheTimerThreadDeliversFramesToAnotherReader) {
    StreamSection section;
    CInst* ramp = section.AddText("StreamRubyBridgesThreads:ramp", kRampText);
    auto* afterBlocks = static_cast<CInstStreamToRuby*>(
        section.Root()->GetContents().AddComponent(CreateComponent(1034, &section.synth, section.Root(), 50, 10)));
    auto* onRequest = static_cast<CInstStreamToRuby*>(
        section.Root()->GetContents().AddComponent(CreateComponent(1036, &section.synth, section.Root(), 50, 20)));
    auto* receiver = section.Add<FakeRubyReceiver>();
    for (CInst* bridge : {static_cast<CInst*>(afterBlocks), static_cast<CInst*>(onRequest)}) {
        section.Link(ramp, 0, bridge, 0);
        section.Root()->LinkPins(bridge, receiver, 0, 0);
    }
    section.Build();

    std::thread audio([&] {
        receiver->SetAudioThread();
        std::vector<float> left(64), right(64);
        float* outputs[] = {left.data(), right.data()};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int block = 0; std::chrono::steady_clock::now() < end; ++block) {
            // A request as Ruby would send one, for the timer or the next block to deliver.
            auto request = std::make_unique<CTimedEventValue>(onRequest);
            request->value = RubyFixnum(100 + block % 500);
            request->index = 1;
            request->time = section.synth.GetEventTime();
            section.synth.PostTimedEvent(std::move(request));
            section.synth.RenderBlock(nullptr, outputs, 0, 64, true);
            // As a host that pauses between blocks: the timer thread takes over.
            section.synth.GetTimedEventQueue().SetAudioRunning(false);
            if (block >= 200 && receiver->DeliveredElsewhere() >= 3) break;
            std::this_thread::yield();
        }
    });
    audio.join();
    EXPECT_GE(receiver->DeliveredElsewhere(), 3);
    section.Root()->GetContents().RemoveComponent(afterBlocks).reset();
    section.Root()->GetContents().RemoveComponent(onRequest).reset();
    int broken = -1;
    EXPECT_GT(receiver->WaitForReader(broken), 200);
    EXPECT_EQ(broken, 0);
}

}  // namespace

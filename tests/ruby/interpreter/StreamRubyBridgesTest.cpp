// The stream bridges with Ruby code components: a stream's newest samples reach Ruby as one
// reused Frame refilled on the interpreter thread, Ruby's Frames and Arrays play as a stream, and
// frames keep coming while blocks render on one thread and the timer thread delivers between them.
// Before the interpreter's headers, whose macros rename memcpy and snprintf.
#include "support/StreamSection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CPreferences.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/RubyEditRemoval.h"
#include "ruby/RubyValueConversion.h"
#include "ruby/CInstStreamRubyToMono.h"
#include "ruby/CInstStreamToRuby.h"
#include "support/RubyEditRecord.h"
#include "support/RubyEval.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/TimerHeldOff.h"

namespace {

namespace ct = connector_types;
using Floats = std::vector<float>;

// Members are destroyed in reverse order of declaration, after the destructor's body: rubies
// first, then section, then the preference and run mode, and the timer hold last. The timer is
// therefore held off from before the section exists until after it is gone, unless a derived
// fixture gives the hold up early.
class StreamRubyBridgesTest : public ::testing::Test {
protected:
    // Tests that pop the engine's events themselves keep its timer thread off them.
    explicit StreamRubyBridgesTest(bool holdTimer = true) {
        // The member's default initializer has already engaged the hold by now, so the section is
        // built with the timer held even for a fixture that wants the thread running. Resetting
        // the optional lets it go once setup is complete.
        if (!holdTimer) timerOff.reset();
    }
    // The order matters. Queued events go first, while the components they were posted for still
    // exist. Ruby components are then handed over for deletion rather than destroyed here, which
    // leaves null pointers in rubies. The two empty calls make the interpreter thread go round
    // twice before the section, which those components point into, is destroyed.
    ~StreamRubyBridgesTest() override {
        section.synth.GetTimedEventQueue().Clear();
        for (auto& owned : rubies) GetRubyEditRemoval().TakeForDelete(std::move(owned));
        qm::test::OnRubyThread([] {});
        qm::test::OnRubyThread([] {});
    }

    // Builds a component the way a saved file would: code and pins are packed into a record,
    // LoadData reads it back, and only then is the script set running. The expectation catches a
    // record that fails to load before a test goes on to judge what the script did.
    CInstRubyEdit* MakeRuby(const std::string& code, const qm::test::RubyPins& inputs,
                            const qm::test::RubyPins& outputs) {
        // The component names the root as its parent but is not added to the root's contents. The
        // fixture's vector owns it, so the destructor can hand it to the removal queue.
        auto made = std::make_unique<CInstRubyEdit>(CInstRubyEdit::kTypeId, &section.synth, section.Root(), 0, 0);
        CInstRubyEdit* component = made.get();
        rubies.push_back(std::move(made));
        EXPECT_EQ(qm::test::LoadFromBytes(qm::test::RubyEditRecord(code, inputs, outputs).Get(),
                                          [&](CArchive& ar) { component->LoadData(ar, 160); }),
                  0u);
        component->PostRunRuby(true);
        return component;
    }
    // The cast is unchecked, so the caller must name the class that belongs to typeId. Unlike the
    // Ruby components, the result is owned by the root's contents, and the pointer is good until
    // it is removed from there.
    template <typename Component>
    Component* MakeStream(std::int16_t typeId) {
        return static_cast<Component*>(section.Root()->GetContents().AddComponent(
            CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
    }
    void Link(CInst* from, int output, CInst* to, int input) {
        ConnectComponents(*section.Root(), *static_cast<CConnectorOut*>(from->GetOutputForLink(output)),
                          *static_cast<CConnectorIn*>(to->GetInputForLink(static_cast<std::int16_t>(input))));
    }
    // 1e9 lies far beyond any time a test reaches, so whatever is queued counts as due. The loop
    // runs until the queue is empty and therefore also takes events posted while an earlier one
    // executes, such as a request that makes a bridge send a frame. Spent events are passed to
    // Ruby's release function instead of being destroyed on this thread.
    void DeliverEvents() {
        while (std::unique_ptr<CTimedEventBase> event = section.synth.GetTimedEventQueue().PopDue(1e9)) {
            event->Execute();
            ReleaseTimedEventToRuby(std::move(event), false);
        }
    }
    // The Ruby Array of Arrays of Floats in the component's variable.
    std::vector<Floats> FramesIn(CInstRubyEdit* component, const char* variable) {
        // The samples are copied out as plain floats on the interpreter thread, so nothing of
        // Ruby's is touched after the call returns. A variable that was never set reads as nil,
        // fails the array check and gives an empty result. Doubles narrow back to float without
        // loss here, because the samples began as floats.
        std::vector<Floats> frames;
        qm::test::OnRubyThread([&] {
            const VALUE list = rb_iv_get(static_cast<VALUE>(component->GetRubyObject()), variable);
            if (!RB_TYPE_P(list, T_ARRAY)) return;
            for (long k = 0; k < RARRAY_LEN(list); ++k) {
                const VALUE frame = rb_ary_entry(list, k);
                Floats samples;
                for (long i = 0; i < RARRAY_LEN(frame); ++i)
                    samples.push_back(static_cast<float>(NUM2DBL(rb_ary_entry(frame, i))));
                frames.push_back(samples);
            }
        }, component);
        return frames;
    }

    // Declared first so that it is constructed before the section and destroyed after it.
    std::optional<qm::test::TimerHeldOff> timerOff{std::in_place};
    qm::test::ScopedRunMode editing{0};
    qm::test::ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    qm::test::StreamSection section;
    std::vector<std::unique_ptr<CInst>> rubies;
};

// Adds 1 to a stored counter for each sample and writes the sum, so the first sample is 1 and the
// nth is n. After 10 samples the newest four are 7, 8, 9 and 10, which lets a test tell from the
// values alone which samples a frame holds.
constexpr char kRampText[] =
    "float c={0,0,0,0};float one={1.0,1.0,1.0,1.0};movaps xmm0,c;addps xmm0,one;movaps c,xmm0;movaps out0,xmm0;";

// Keeps every Frame's samples and counts the Frame objects it was given.
constexpr char kFrameKeeper[] =
    "def event(c, v)\n @frames ||= []\n @ids ||= {}\n @frames << v.to_array\n @ids[v.object_id] = v.class.name\nend";

TEST_F(StreamRubyBridgesTest, AfterEveryBlockRubyGetsItsOneFrameRefilledWithTheNewestSamples) {
    auto* sine = MakeStream<CInstStreamBase>(33);
    auto* frequency = section.AddConstant(qm::test::Lanes{0.013f, 0.013f, 0.013f, 0.013f});
    section.Link(frequency, 0, sine, 0);
    auto* bridge = MakeStream<CInstStreamToRuby>(1034);
    section.Link(sine, 0, bridge, 0);
    // The sink takes the same sine output as the bridge, so what Run returns can be compared with
    // what Ruby received.
    section.LinkToSink(sine, 0);
    CInstRubyEdit* ruby = MakeRuby(kFrameKeeper, {{ct::kValue, "frame"}}, {});
    Link(bridge, 0, ruby, 0);
    section.Build();

    Floats stream;
    for (int block = 0; block < 8; ++block) {
        for (const qm::test::Lanes& lanes : section.Run(64)) stream.push_back(lanes[0]);
        // Delivering after each block makes the script copy the samples with to_array before the
        // next block's frame refills the same object.
        DeliverEvents();
    }
    const std::vector<Floats> frames = FramesIn(ruby, "@frames");
    ASSERT_EQ(frames.size(), 8u);
    // Block 3, for example, must equal samples 192 to 255 of the recorded stream: no gap, no
    // overlap and no delay.
    for (std::size_t block = 0; block < frames.size(); ++block)
        EXPECT_EQ(frames[block], Floats(stream.begin() + 64 * block, stream.begin() + 64 * (block + 1))) << block;
    // Guards against a silent stream, for which the comparisons above would pass with nothing but
    // zeros.
    EXPECT_NE(frames[7], Floats(64, 0.0f));
    // The hash is keyed by object id, so a single entry after eight deliveries means that one
    // Frame object served them all.
    EXPECT_EQ(qm::test::RubyEval("@ids.values", ruby), "[\"Frame\"]");
}

// The asker evaluates the text it receives and sends the result to the bridge's request input, so
// each case hands over a genuine Ruby object. Nothing is linked to the stream input, which is why
// a frame that does arrive holds only zeros.
TEST_F(StreamRubyBridgesTest, RequestsFromRubyAreCountsOnlyWhenTheyAreIntegers) {
    auto* bridge = MakeStream<CInstStreamToRuby>(1036);
    CInstRubyEdit* asker = MakeRuby("def event(c, v)\n output 0, eval(v)\nend", {{ct::kString, "ask"}},
                                    {{ct::kValue, "count"}});
    CInstRubyEdit* keeper = MakeRuby(kFrameKeeper, {{ct::kValue, "frame"}}, {});
    ScriptedComponent text(&section.synth, section.Root());
    text.AddOutput(ct::kString);
    Link(&text, 0, asker, 0);
    Link(asker, 0, bridge, 1);
    Link(bridge, 0, keeper, 0);
    section.Build();
    struct Case {
        const char* request;
        std::size_t size;  // of the frame sent; 0: none
    };
    // A count above 4096 is cut to 4096. 2 ** 70 is an Integer to Ruby but is too large for a
    // count and sends nothing, as do zero, negative numbers, floats, strings and nil.
    const Case cases[] = {{"100", 100}, {"10000", 4096}, {"2 ** 70", 0}, {"2.5", 0}, {"'100'", 0}, {"nil", 0},
                          {"0", 0},     {"-3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Emptying the list first means that a frame found below can only come from this case.
        qm::test::RubyEval("@frames = []", keeper);
        text.onGetString = [&](TriggerId, WORD) { return CString(c.request); };
        text.Out(0).Send(text.NextTriggerId());
        DeliverEvents();
        const std::vector<Floats> frames = FramesIn(keeper, "@frames");
        if (c.size == 0) {
            EXPECT_TRUE(frames.empty());
        } else {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0], Floats(c.size, 0.0f));
        }
    }
}

// No block is rendered in this test, so the read counter stays at 0 and each case writes to the
// same place, ending just before index 256. Five values land at 251 to 255, three at 253 to 255.
TEST_F(StreamRubyBridgesTest, RubysFramesAndArraysPlayByTheirElementRules) {
    auto* player = MakeStream<CInstStreamRubyToMono>(1033);
    section.LinkToSink(player, 0);
    CInstRubyEdit* ruby = MakeRuby("def event(c, v)\n output 0, eval(v)\nend", {{ct::kString, "value"}},
                                   {{ct::kValue, "out"}});
    ScriptedComponent text(&section.synth, section.Root());
    text.AddOutput(ct::kString);
    Link(&text, 0, ruby, 0);
    Link(ruby, 0, player, 0);
    section.Build();
    struct Case {
        const char* value;
        Floats written;  // at read counter 0, from 256 less their count
    };
    // Strings are read as a leading number: \" -1.5e1x\" gives -15 despite the space and the
    // trailing letter, while \"abc\" gives 0. An oversized integer keeps its low 32 bits, so 2 **
    // 32 + 3 plays as 3. True is 1; false, nil, symbols and nested arrays are 0 but still take up
    // a sample.
    const Case cases[] = {
        {"[0.5, 2, \"0.25\", true, nil]", {0.5f, 2.0f, 0.25f, 1.0f, 0.0f}},
        {"[2 ** 32 + 3, -1, \" -1.5e1x\", \"abc\", false, :x, [1]]", {3.0f, -1.0f, -15.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"f = Frame.new(3); f[0] = 0.75; f[1] = -2; f[2] = 8; f", {0.75f, -2.0f, 8.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        text.onGetString = [&](TriggerId, WORD) { return CString(c.value); };
        text.Out(0).Send(text.NextTriggerId());
        DeliverEvents();
        const float* ring = player->GetRing();
        const int at = 256 - static_cast<int>(c.written.size());
        EXPECT_EQ(Floats(ring + at, ring + 256), c.written);
    }
    // Other values write nothing.
    const Floats before(player->GetRing(), player->GetRing() + 8192);
    // The whole ring is compared, not just the samples before 256, so a stray write at another
    // position would show too.
    for (const char* other : {"3", "2.5", "'text'", "nil", "{}"}) {
        text.onGetString = [&](TriggerId, WORD) { return CString(other); };
        text.Out(0).Send(text.NextTriggerId());
        DeliverEvents();
    }
    EXPECT_EQ(Floats(player->GetRing(), player->GetRing() + 8192), before);
}

// Plays the two halves of a delivery by hand, so the component can be deleted between the moment
// its frame is posted and the moment the interpreter thread turns it into a Ruby value.
TEST_F(StreamRubyBridgesTest, AFrameOnItsWayAfterItsComponentWasDeletedRefillsNothingAndArrivesAsNil) {
    auto* bridge = MakeStream<CInstStreamToRuby>(1036);
    auto* ramp = section.AddText("StreamRubyBridgesTest:ramp", kRampText);
    section.Link(ramp, 0, bridge, 0);
    section.Build();
    section.Run(10);
    bridge->SendFrame(4);
    std::unique_ptr<CTimedEventBase> event = section.synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(event, nullptr);
    auto* value = dynamic_cast<CTimedEventValue*>(event.get());
    ASSERT_NE(value, nullptr);
    // What a Ruby input's delivery carries to the interpreter thread.
    RubyEventArg delivered;
    delivered.code = ct::kValue;
    delivered.payload = value->value;
    delivered.frame = value->streamFrame;
    std::string refilled;
    // The conversion touches Ruby objects, so it has to run on the interpreter thread. It is also
    // the step that fills the Frame: the ramp stands at 10 after ten samples, and the newest four
    // are 7 to 10.
    qm::test::OnRubyThread(
        [&] { refilled = qm::test::RubyInspect(rb_funcall(ToRubyValue(delivered), rb_intern("to_array"), 0)); });
    EXPECT_EQ(refilled, "[7.0, 8.0, 9.0, 10.0]");

    section.Run(5);
    bridge->SendFrame(2);
    std::unique_ptr<CTimedEventBase> later = section.synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(later, nullptr);
    // Replaces the first frame's reference with the second's. Once both events are reset,
    // delivered is the only holder of the later frame besides whatever the component itself keeps.
    delivered.frame = dynamic_cast<CTimedEventValue*>(later.get())->streamFrame;
    later.reset();
    event.reset();
    // Counted only after both events are gone, so that the drops checked below come from the
    // component and from delivered alone.
    const std::int64_t live = StreamFrameFeed::LiveBlocks();
    section.Root()->GetContents().RemoveComponent(bridge).reset();
    // One block goes with the component. The block of the frame in flight outlives it, because
    // delivered still holds it, and goes only when delivered is overwritten at the end.
    EXPECT_EQ(StreamFrameFeed::LiveBlocks(), live - 1);
    qm::test::OnRubyThread([&] { refilled = qm::test::RubyInspect(ToRubyValue(delivered)); });
    EXPECT_EQ(refilled, "nil");
    delivered = RubyEventArg();
    EXPECT_EQ(StreamFrameFeed::LiveBlocks(), live - 2);
}

TEST_F(StreamRubyBridgesTest, WithoutRubyAComponentSendsSnapshotsOnly) {
    // Overrides the fixture's preference for the length of the test body; the fixture's own value
    // is back before its destructor runs.
    qm::test::ScopedPreference<bool> off{&CPreferences::m_rubyInterpreterOn, false};
    auto* bridge = MakeStream<CInstStreamToRuby>(1036);
    auto* ramp = section.AddText("StreamRubyBridgesTest:ramp", kRampText);
    section.Link(ramp, 0, bridge, 0);
    auto* player = MakeStream<CInstStreamRubyToMono>(1033);
    Link(bridge, 0, player, 0);
    section.LinkToSink(player, 0);
    section.Build();
    section.Run(300);
    bridge->SendFrame(300);
    std::unique_ptr<CTimedEventBase> event = section.synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(event, nullptr);
    // With no interpreter there is no Frame to refer to, so the Ruby value is nil, yet the event
    // still carries samples that another stream component can play.
    EXPECT_EQ(dynamic_cast<CTimedEventValue*>(event.get())->value, kRubyNil);
    event->Execute();
    // Placed to end a largest block (the 300 frames just rendered) after the read counter.
    EXPECT_EQ(player->GetRing()[300], 1.0f);
    // The frame starts at index 300, so its last sample sits at 300 + 300 - 1 = 599 and holds the
    // ramp's value 300.
    EXPECT_EQ(player->GetRing()[599], 300.0f);
}

// Frames made on the audio thread and on the timer thread reach a Ruby component while the next
// blocks render; its code checks every Frame is a run of consecutive samples.
class RubyStreamFrameThreads : public StreamRubyBridgesTest {
protected:
    RubyStreamFrameThreads() : StreamRubyBridgesTest(false) {}
};

// Counts the frame events delivered on a thread other than the one that renders.
class DeliveryThreads : public AddedConnectors<CInst> {
public:
    DeliveryThreads(CSynth* synth, CInstCustom* parent) : AddedConnectors<CInst>(14, synth, parent, 0, 0) {
        AddIn(ct::kValue);
    }
    // Runs on whichever thread executes the event, so the thread's id tells who delivered it.
    // Until SetRenderer is called, m_renderer matches no running thread and a delivery from any
    // thread would be counted.
    void T_Event(CTimedEventBase*, WORD) override {
        std::lock_guard guard(m_lock);
        if (std::this_thread::get_id() != m_renderer) ++m_elsewhere;
    }
    void SetRenderer() {
        std::lock_guard guard(m_lock);
        m_renderer = std::this_thread::get_id();
    }
    // Takes the lock because the rendering thread polls the count while the timer thread may be
    // raising it.
    int Elsewhere() {
        std::lock_guard guard(m_lock);
        return m_elsewhere;
    }

private:
    std::mutex m_lock;
    std::thread::id m_renderer;
    int m_elsewhere = 0;
};

// Two bridges feed the same script from one ramp, one after each block and one on request. The
// script sets @bad only if neighbouring samples are not consecutive: 5, 6, 7 passes and 5, 7
// fails. A zero may be followed by anything, which admits frames reaching back to before the ramp
// began.
TEST_F(RubyStreamFrameThreads, FramesArriveWholeWhileBlocksRenderAndTheTimerDelivers) {
    auto* ramp = section.AddText("StreamRubyBridgesTest:ramp", kRampText);
    auto* afterBlocks = MakeStream<CInstStreamToRuby>(1034);
    auto* onRequest = MakeStream<CInstStreamToRuby>(1036);
    CInstRubyEdit* ruby = MakeRuby(
        "def event(c, v)\n @n = (@n || 0) + 1\n s = v.to_array\n"
        " @bad = (@bad || 0) + 1 unless s.each_cons(2).all? { |a, b| a == 0 || b == a + 1 }\nend",
        {{ct::kValue, "frame"}}, {});
    auto* threads = section.Add<DeliveryThreads>();
    for (CInst* bridge : {static_cast<CInst*>(afterBlocks), static_cast<CInst*>(onRequest)}) {
        section.Link(ramp, 0, bridge, 0);
        Link(bridge, 0, ruby, 0);
        Link(bridge, 0, threads, 0);
    }
    section.Build();
    std::thread audio([&] {
        threads->SetRenderer();
        std::vector<float> left(64);
        float* outputs[] = {left.data()};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int block = 0; std::chrono::steady_clock::now() < end; ++block) {
            // Stops once 60 blocks are through and the timer thread has delivered twice. The ten
            // second limit keeps a stalled timer from hanging the test; the expectations after the
            // join then report it.
            if (block >= 60 && threads->Elsewhere() >= 2) break;
            // Posted as if Ruby had sent a count to input 1. The size grows with the block number,
            // from 50 to 109 over the first 60 blocks, so requested frames keep changing length
            // and do not line up with the 64-sample blocks.
            auto request = std::make_unique<CTimedEventValue>(onRequest);
            request->value = RubyFixnum(50 + block);
            request->index = 1;
            request->time = section.synth.GetEventTime();
            section.synth.PostTimedEvent(std::move(request));
            // The next block would take the request itself: every 20th one waits until the timer
            // thread has taken it, which it can only do in the moment between two blocks.
            if (block % 20 == 10) {
                const int before = threads->Elsewhere();
                const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (threads->Elsewhere() == before && std::chrono::steady_clock::now() < patience) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            section.synth.RenderBlock(nullptr, outputs, 0, 64, true);
            // Marks the audio as idle after the block, which opens the gap in which the timer
            // thread may take events; the yield gives it a chance to run.
            section.synth.GetTimedEventQueue().SetAudioRunning(false);
            std::this_thread::yield();
        }
    });
    audio.join();
    EXPECT_GE(threads->Elsewhere(), 2);
    // Takes what the last blocks left in the queue, so those frames are checked too before the
    // script's counters are read.
    DeliverEvents();
    EXPECT_EQ(qm::test::RubyEval("@bad", ruby), "nil");
    // Sixty blocks bring about one frame each from the two bridges, some 120 in all, so 100 leaves
    // a margin while still proving that frames kept coming.
    EXPECT_EQ(qm::test::RubyEval("@n >= 100", ruby), "true");
}

}  // namespace

// Stream to Ruby: a mono stream recorded into a ring of 4096 samples and its newest samples sent
// as a Frame value, after every block or on request.
#include "ruby/CInstStreamToRuby.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "catalogue/ComponentCreation.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "core/SynthListenerRegistries.h"
#include "platform/StringUtils.h"
#include "ruby/CTimedEventValue.h"
#include "streamcode/GlueSnippets.h"
#include "support/AllocationCounter.h"
#include "support/StreamSection.h"
#include "support/TimerHeldOff.h"
#include "support/TestModule.h"

using qm::test::StreamSection;

namespace {

using Floats = std::vector<float>;

// A Value input that keeps the samples of every frame event it gets, and, on request, the events'
// blocks themselves.
class FrameReceiver : public AddedConnectors<CInst> {
public:
    FrameReceiver(CSynth* synth, CInstCustom* parent) : AddedConnectors<CInst>(14, synth, parent, 0, 0) { AddIn(51); }
    void T_Event(CTimedEventBase* event, WORD) override {
        auto* value = dynamic_cast<CTimedEventValue*>(event);
        const float* samples = nullptr;
        std::int32_t count = 0;
        // Events without frame samples are passed over before the count, so received counts frames
        // alone.
        if (!value || !value->ReadFrameSamples(samples, count)) return;
        ++received;
        // Copying the samples would allocate, which the allocation test must not see, so it stops
        // here after counting.
        if (countOnly) return;
        frames.emplace_back(samples, samples + count);
        // The copied reference keeps the block in use after the event itself has been released.
        if (keepBlocks) kept.push_back(value->streamFrame);
    }
    std::vector<Floats> frames;
    int received = 0;
    bool countOnly = false;
    bool keepBlocks = false;
    std::vector<FrameBlockRef> kept;
};

// Lane 0 counts 1, 2, 3 ... per sample; the other lanes count in sevens.
constexpr char kRampText[] =
    "float c={0,0,0,0};float step={1.0,7.0,7.0,7.0};movaps xmm0,c;addps xmm0,step;movaps c,xmm0;movaps out0,xmm0;";

Floats Ramp(float first, int n) {
    Floats values;
    for (int i = 0; i < n; ++i) values.push_back(first + static_cast<float>(i));
    return values;
}

class ToRubyTest : public ::testing::Test {
protected:
    // Each test calls this first, because op and receiver are null until then. Both links are made
    // before Build. Type 1034 sends after every block, while 1036 waits for requests on input 1.
    void Make(std::int16_t typeId) {
        op = static_cast<CInstStreamToRuby*>(section.Root()->GetContents().AddComponent(
            CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
        section.Link(section.AddText("ToRubyTest:ramp", kRampText), 0, op, 0);
        receiver = section.Add<FrameReceiver>();
        section.Root()->LinkPins(op, receiver, 0, 0);
        section.Build();
    }
    // Every due event runs, as the next block's start would run it.
    void DeliverEvents() {
        while (std::unique_ptr<CTimedEventBase> event = section.synth.GetTimedEventQueue().PopDue(1e9)) {
            event->Execute();
            // The event is handed over after it has run, so the loop's pointer is empty before the
            // next one is popped.
            ReleaseTimedEventToRuby(std::move(event), false);
        }
    }
    // The answer is itself a queued event, so the queue is emptied here and receiver->frames can
    // be checked on return. The request lives on the stack and is used only during T_Event.
    void Request(RubyValue count) {
        CTimedEventValue request(op);
        request.value = count;
        op->T_Event(&request, 1);
        DeliverEvents();
    }

    qm::test::TimerHeldOff timerOff;
    StreamSection section;
    CInstStreamToRuby* op = nullptr;
    FrameReceiver* receiver = nullptr;
};

TEST(StreamRubyBridges, EachCodeIsItsTextAssembledOnceUnderTheClassName) {
    struct Case {
        std::int16_t typeId;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {1034, "CInstStreamToRuby",
         "__const p_buffer;__const p_counter;push rcx;mov rax,p_counter;mov eax,[rax];fld in0[0];mov rcx,p_buffer;"
         "fstp [rcx+rax*4];inc eax;and eax,4095;mov rcx,p_counter;mov [rcx],eax;pop rcx;"},
        {1033, "CInstStreamRubyToMono",
         "__const p_counter;__const p_buffer;mov rax,p_counter;mov eax,[rax];and eax,8191;push rcx;mov rcx,p_buffer;"
         "fld [rax*4+rcx];fst out0[0];fst out0[1];fst out0[2];fstp out0[3];inc eax;and eax,8191;mov rcx,p_counter;"
         "mov [rcx],eax;pop rcx;"},
    };
    CSynth synth;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Making the first component puts the code in the cache under the class name, which the
        // lookup after it relies on.
        std::unique_ptr<CInst> first = CreateComponent(c.typeId, &synth, synth.GetRootModule(), 0, 0);
        const CompiledCodeUnit* cached = FindCachedCode(c.key);
        ASSERT_NE(cached, nullptr);
        // Adding 2 gives the other type of the same class, 1036 for 1034 and 1035 for 1033. An
        // unchanged pointer shows that the second type uses the code already assembled.
        std::unique_ptr<CInst> second = CreateComponent(c.typeId + 2, &synth, synth.GetRootModule(), 0, 0);
        EXPECT_EQ(FindCachedCode(c.key), cached);
        const std::unique_ptr<CompiledCodeUnit> expected = Assemble(c.text, 2);
        // Text that does not assemble must stop the test here, before its stages are used as the
        // expected bytes.
        ASSERT_FALSE(expected->IsFailed());
        // Neither text names a stage, so all of it is the default stage's.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(cached->GetStageData(1)), cached->GetStageLength(1)),
                  std::string(reinterpret_cast<const char*>(expected->GetStageData(1)), expected->GetStageLength(1)));
        // Stage 1 was compared byte for byte above. The other three have to be empty, or the
        // component would run code that the text does not contain.
        for (int stage : {0, 2, 3}) EXPECT_EQ(cached->GetStageLength(stage), 0) << stage;
    }
}

TEST(StreamRubyBridges, CaptionAndDescriptionFollowTheConnectors) {
    struct Case {
        std::int16_t typeId;
        UINT caption;
        UINT description;
    };
    // 1034 and 1036 share a caption and differ only in the description, while 1033 and 1035 differ
    // in both.
    const Case cases[] = {{1034, 23516, 23515}, {1036, 23516, 23514}, {1033, 25166, 25167}, {1035, 25168, 25169}};
    CSynth synth;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        std::unique_ptr<CInst> component = CreateComponent(c.typeId, &synth, synth.GetRootModule(), 0, 0);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->GetCaption(), ResourceString(c.caption));
        EXPECT_EQ(component->GetDescription(), ResourceString(c.description));
        // Two empty strings would pass the comparison above, so the description must also hold
        // some text.
        EXPECT_FALSE(component->GetDescription().IsEmpty());
    }
}

TEST_F(ToRubyTest, TheRingTakesLaneZeroOfEverySampleAndWrapsAt4096) {
    Make(1036);
    section.Run(4100);
    const float* ring = op->GetRing();
    // 4100 - 4096 = 4, the place the next sample will go to.
    EXPECT_EQ(op->GetWriteCounter(), 4);
    // Samples 4097 to 4100 have replaced the first four, while place 4 still holds sample 5 from
    // the first round.
    EXPECT_EQ(Floats(ring, ring + 5), (Floats{4097, 4098, 4099, 4100, 5}));
    EXPECT_EQ(ring[4095], 4096.0f);
}

TEST_F(ToRubyTest, After64SampleBlocksEachFrameIsThe64NewestSamples) {
    Make(1034);
    for (int block = 0; block < 70; ++block) {
        section.RenderInto(64, true);
        // Delivering after each block keeps frames in step with the blocks, so frames[n] belongs
        // to block n.
        DeliverEvents();
    }
    // 70 blocks pass the ring's end: the frame of block 65 is split across it.
    ASSERT_EQ(receiver->frames.size(), 70u);
    // Index 63 ends with sample 64 * 64 = 4096, the ring's last place, and index 64 begins with
    // sample 4097 back at place 0. The other indexes cover the start, the second block and the
    // last one.
    for (std::size_t block : {0u, 1u, 63u, 64u, 69u})
        EXPECT_EQ(receiver->frames[block], Ramp(static_cast<float>(64 * block + 1), 64)) << block;
}

TEST_F(ToRubyTest, RequestsSendTheNewestSamplesUpToTheRing) {
    Make(1036);
    // Just made: a zeroed ring, written from 0.
    Request(RubyFixnum(100));
    ASSERT_EQ(receiver->frames.size(), 1u);
    EXPECT_EQ(receiver->frames[0], Floats(100, 0.0f));

    // With 5000 samples recorded, the ring holds the newest 4096, from 5000 - 4095 = 905 to 5000.
    // A request for 10000 is cut to exactly these.
    section.Run(5000);
    struct Case {
        RubyValue request;
        Floats sent;  // empty: nothing is sent
    };
    // A Float, a String (any object reference) and the others the engine cannot count carry none.
    const RubyValue flonum = 0x8000000000000002;
    // The address is made up and no object lives there, so the request has to be turned down from
    // the bits of the word alone, without following it.
    const RubyValue object = 0x00007f0000001000;
    const Case cases[] = {
        {RubyFixnum(10000), Ramp(5000 - 4095, 4096)}, {RubyFixnum(3), Floats{4998, 4999, 5000}},
        {RubyFixnum(0), {}}, {RubyFixnum(-5), {}}, {flonum, {}}, {object, {}}, {kRubyNil, {}}, {kRubyTrue, {}},
        {kRubyFalse, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Emptied for each case, so that the size checked below counts this request's answer only.
        receiver->frames.clear();
        Request(c.request);
        if (c.sent.empty()) {
            EXPECT_TRUE(receiver->frames.empty());
        } else {
            ASSERT_EQ(receiver->frames.size(), 1u);
            EXPECT_EQ(receiver->frames[0], c.sent);
        }
    }
}

TEST_F(ToRubyTest, OnlyValueEventsOnTheRequestInputAskForSamples) {
    Make(1036);
    // Three events that must not count as requests: a proper count on the stream input 0, an event
    // that is no value on input 1, and a null event.
    CTimedEventValue onStream(op);
    onStream.value = RubyFixnum(10);
    op->T_Event(&onStream, 0);
    CTimedEventBase notValue(op);
    op->T_Event(&notValue, 1);
    op->T_Event(nullptr, 1);
    // Any answer would still be waiting in the queue, so it is emptied before the receiver is
    // checked.
    DeliverEvents();
    EXPECT_TRUE(receiver->frames.empty());
    // Type 1034 sends after every block, 1036 never unasked.
    section.RenderInto(64, true);
    DeliverEvents();
    EXPECT_TRUE(receiver->frames.empty());
}

TEST_F(ToRubyTest, AWarmComponentTakesNoMemoryPerBlock) {
    // The count of live blocks covers more than this component, so the test compares it with the
    // number found before the component was made.
    const std::int64_t before = StreamFrameFeed::LiveBlocks();
    Make(1034);
    receiver->countOnly = true;
    // The receiver and the sink would both grow vectors as they record. Both are told not to,
    // which leaves only the component's and the engine's own allocations.
    section.sink->recordLanes = false;
    std::vector<float> channel(64);
    float* outputs[] = {channel.data()};
    // The first blocks may allocate what is kept for reuse afterwards. Counting starts once they
    // are done.
    for (int block = 0; block < 3; ++block) {
        section.synth.RenderBlock(nullptr, outputs, 0, 64, true);
        DeliverEvents();
    }
    const std::size_t allocated = qm::test::CountedAllocationTotal();
    {
        qm::test::CountedAllocations armed;
        for (int block = 0; block < 20; ++block) {
            section.synth.RenderBlock(nullptr, outputs, 0, 64, true);
            DeliverEvents();
        }
    }
    EXPECT_EQ(qm::test::CountedAllocationTotal(), allocated);
    // 3 warming blocks and 20 counted ones make 23 frames, so the blocks that took no memory did
    // send their samples.
    EXPECT_EQ(receiver->received, 23);
    // Each frame is delivered and released before the next block is rendered, so one sample block
    // serves all 23 frames.
    EXPECT_EQ(StreamFrameFeed::LiveBlocks(), before + 1);
}

TEST_F(ToRubyTest, ADeletedComponentFreesTheBlocksStillHeldWhenLetGo) {
    const std::int64_t before = StreamFrameFeed::LiveBlocks();
    Make(1034);
    for (int block = 0; block < 21; ++block) {
        section.RenderInto(64, true);
        DeliverEvents();
    }

    // Blocks still held (as by a value on its way to Ruby) outlive the component, keep their
    // samples, and are freed, not returned, when let go.
    receiver->keepBlocks = true;
    // Held blocks cannot be used again. The first of the three can take the block left over from
    // the earlier frames, and the next two need new ones, which makes three live blocks.
    for (int block = 0; block < 3; ++block) {
        section.RenderInto(64, true);
        DeliverEvents();
    }
    // Moving the references out makes the test their only holder, apart from the receiver.
    std::vector<FrameBlockRef> held = std::move(receiver->kept);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(StreamFrameFeed::LiveBlocks(), before + 3);
    section.RenderInto(64, true);  // posted, never delivered
    section.Root()->GetContents().RemoveComponent(op).reset();
    // The block of the undelivered frame is gone along with the component, and only the three held
    // ones remain.
    EXPECT_EQ(StreamFrameFeed::LiveBlocks(), before + 3);
    // 21 + 3 blocks were rendered before the undelivered one, so the last held block has index 23
    // and starts at sample 64 * 23 + 1 = 1473.
    EXPECT_EQ(Floats(held[2].Samples(), held[2].Samples() + held[2].Count()), Ramp(64 * 23 + 1, 64));
    held.clear();
    EXPECT_EQ(StreamFrameFeed::LiveBlocks(), before);
}

TEST_F(ToRubyTest, ItIsAnEndPointWhileStartedThatIsActiveOnlyThroughItsOutput) {
    Make(1034);
    const auto& endPoints = section.synth.Listeners().GetStreamEndPoints();
    auto registered = [&] { return std::count(endPoints.begin(), endPoints.end(), static_cast<IStreamEndPoint*>(op)); };
    EXPECT_EQ(registered(), 1);
    op->Stop();
    EXPECT_EQ(registered(), 0);
    op->Start();
    // A second Start without a Stop in between must not enter the component twice.
    op->Start();
    EXPECT_EQ(registered(), 1);
    EXPECT_FALSE(op->L2R_StreamIsActive(4711, 0));
}

TEST(ToRubyAlone, WithoutAnEngineNothingIsSent) {
    TestModule module(nullptr);
    auto* op = static_cast<CInstStreamToRuby*>(
        module.GetContents().AddComponent(CreateComponent(1036, nullptr, &module, 0, 0)));
    ASSERT_NE(op, nullptr);
    // Without an engine the component is still made, but it has no code unit.
    EXPECT_EQ(op->GetCodeUnit(), nullptr);
    const std::int64_t before = StreamFrameFeed::LiveBlocks();
    // Called directly, since no engine is there to trigger it. The unchanged count shows that it
    // returns without taking a sample block.
    op->SendFrame(64);
    EXPECT_EQ(StreamFrameFeed::LiveBlocks(), before);
}

}  // namespace

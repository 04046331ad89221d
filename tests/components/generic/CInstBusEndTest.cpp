// Members through a bus group and a bus end: values and triggers by name, stream types back to the
// group's sources, and stream members copied sample by sample.
#include "components/generic/CInstBusEnd.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/generic/CInstBusGroup.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "streamcode/PolySectionContext.h"
#include "support/GenericComponents.h"
#include "support/ReferenceDecoder.h"
#include "support/StreamSection.h"

using namespace connector_types;

namespace {

// A source that records the stream types asked of it and answers a fixed data offset.
class StreamTypedSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // The override only logs the request and leaves the output's connector type alone, so a test
    // reads what the bus asked for from askedTypes, not from the connector.
    void R2L_SetInOutType(TriggerId, ConnectorTypeId type, WORD) override { askedTypes.push_back(type); }
    int R2L_GetOffset(TriggerId, WORD) override { return offset; }
    void R2L_InitSound(TriggerId, PolySectionContext* context, WORD) override {
        // A null context counts as not collecting and is recorded as false.
        initSounds.push_back(context && context->collect);
    }
    std::vector<ConnectorTypeId> askedTypes;
    // Per poly initialisation that reached the source: whether envelopes were being collected.
    std::vector<bool> initSounds;
    // Zero until a test sets it. The copy test uses 0x4000, so the load addresses in the generated
    // code can be traced back to this source.
    int offset = 0;
};

// Builds a group and one or more ends inside the base fixture's root. On the group, input 0 takes
// the comma-separated names and members start at input 1. On the end, input 0 takes the names,
// input 1 takes the bus, and output n is the n-th name.
class BusThrough : public GenericComponentTest {
protected:
    TriggerId NextId() { return synth.NextTriggerId(); }
    // The text is stored before the trigger goes out, so a bus that reads its names on the trigger
    // sees the new ones.
    void SetNames(ScriptedComponent* names, const char* text) {
        names->stringValue = text;
        names->Out(0).Send(NextId());
    }
    // Overwrites groupNames, so after a second call the earlier group's names can no longer be
    // changed through that field.
    CInstBusGroup* MakeGroup(const char* names) {
        auto* group = Make<CInstBusGroup>(134);
        groupNames = Source(*group, 0, kString);
        SetNames(groupNames, names);
        return group;
    }
    // A null group leaves input 1 unlinked, which gives an end whose names have no bus behind
    // them. Like groupNames, endNames refers to the latest end only.
    CInstBusEnd* MakeEnd(CInstBusGroup* group, const char* names) {
        auto* end = Make<CInstBusEnd>(200);
        if (group) ConnectAndNotify(*root(), OutputOf(*group, 0), InputOf(*end, 1));
        endNames = Source(*end, 0, kString);
        SetNames(endNames, names);
        return end;
    }
    // Links a recording source to the given input. The output is added first because Out(0) is
    // what gets connected.
    StreamTypedSource* TypedSource(CInst& component, int input, ConnectorTypeId type) {
        // The component container takes the unique_ptr, so the pointer returned here does not own
        // the source. The cast is exact because the object was created as this type in the same
        // expression.
        auto* source = static_cast<StreamTypedSource*>(
            root()->GetContents().AddComponent(std::make_unique<StreamTypedSource>(&synth, root())));
        source->AddOutput(type);
        ConnectAndNotify(*root(), source->Out(0), InputOf(component, input));
        return source;
    }

    ScriptedComponent* groupNames = nullptr;
    ScriptedComponent* endNames = nullptr;
};

// The end lists the names in another order than the group, so a lookup by position would hand the
// wrong member to each output.
TEST_F(BusThrough, ValuesArriveByNameAndMissingOnesAreNeutral) {
    CInstBusGroup* group = MakeGroup("f,s,arr");
    // Three names give four inputs, because input 0 stays the names input.
    ASSERT_EQ(group->GetInputCount(), 4u);
    Source(*group, 1, kFloat)->floatValue = 2.5f;
    Source(*group, 2, kString)->stringValue = "hi";
    std::vector<float> array{1, 2, 3};
    // Only the address is handed over, so the vector has to outlive the reads. The check on arr
    // further down compares that same address, which means the bus passes the pointer through
    // without copying the array.
    Source(*group, 3, kFloatArray)->floatArray = &array;
    EXPECT_EQ(InputOf(*group, 1).GetType(), kFloat);
    EXPECT_STREQ(InputOf(*group, 3).GetName(), "arr");

    CInstBusEnd* end = MakeEnd(group, "arr,f,s,gone");
    ASSERT_EQ(end->GetOutputCount(), 4u);
    ScriptedComponent* arr = Sink(*end, 0, kFloatArray);
    ScriptedComponent* f = Sink(*end, 1, kFloat);
    ScriptedComponent* s = Sink(*end, 2, kString);
    // No group member is called "gone", yet the output exists and can be linked. Reads through it
    // give 0, an empty string or a null array, depending on the type asked for.
    ScriptedComponent* gone = Sink(*end, 3, kFloat);
    EXPECT_EQ(OutputOf(*end, 1).GetType(), kFloat);
    EXPECT_EQ(f->In(0).R2L_GetFloat(NextId()), 2.5f);
    EXPECT_STREQ(s->In(0).R2L_GetString(NextId()), "hi");
    EXPECT_EQ(arr->In(0).R2L_GetFloatArray(NextId()), &array);
    EXPECT_EQ(gone->In(0).R2L_GetFloat(NextId()), 0.0f);
    EXPECT_EQ(end->R2L_GetString(NextId(), 3), CString());
    EXPECT_EQ(end->R2L_GetFloatArray(NextId(), 3), nullptr);
    // The group gives the same kind of answer when asked directly: an unknown name has offset 0.
    EXPECT_EQ(group->R2L_BusGetOffset("gone", NextId(), 0), 0);

    // Without a bus every member is neutral.
    CInstBusEnd* unlinked = MakeEnd(nullptr, "f,s,arr");
    EXPECT_EQ(unlinked->R2L_GetFloat(NextId(), 0), 0.0f);
    EXPECT_EQ(unlinked->R2L_GetString(NextId(), 1), CString());
    EXPECT_EQ(unlinked->R2L_GetFloatArray(NextId(), 2), nullptr);
    EXPECT_EQ(unlinked->R2L_GetColor(NextId(), 2), nullptr);
}

// Group input 1 is "A" with 1 and input 2 is "a" with 2, so the end's "a,A" must read 2 and then
// 1. If case were ignored, both outputs would read the first member, 1.
TEST_F(BusThrough, NamesDifferingInCaseAreTwoMembers) {
    CInstBusGroup* group = MakeGroup("A,a");
    Source(*group, 1, kFloat)->floatValue = 1;
    Source(*group, 2, kFloat)->floatValue = 2;
    CInstBusEnd* end = MakeEnd(group, "a,A");
    EXPECT_EQ(end->R2L_GetFloat(NextId(), 0), 2.0f);
    EXPECT_EQ(end->R2L_GetFloat(NextId(), 1), 1.0f);
}

// Values resolve to the first member with the name, while a type change goes to both members that
// carry it.
TEST_F(BusThrough, ADuplicateNameGivesTheFirstValueButTakesEveryTriggerAndType) {
    CInstBusGroup* group = MakeGroup("x,x");
    ScriptedComponent* first = Source(*group, 1, kFloat);
    first->floatValue = 1;
    Source(*group, 2, kFloat)->floatValue = 2;
    CInstBusEnd* end = MakeEnd(group, "x,x");
    // Output 1 is the second "x" of the end, but it still reads 1 from the first "x" of the group,
    // not 2.
    EXPECT_EQ(end->R2L_GetFloat(NextId(), 1), 1.0f);

    ScriptedComponent* a = Sink(*end, 0, kFloat);
    ScriptedComponent* b = Sink(*end, 1, kFloat);
    // Linking may already have sent triggers. Clearing both lists makes the counts below cover the
    // single Send alone.
    a->triggers.clear();
    b->triggers.clear();
    const TriggerId id = NextId();
    first->Out(0).Send(id);
    ASSERT_EQ(a->triggers.size(), 1u);
    ASSERT_EQ(b->triggers.size(), 1u);
    EXPECT_EQ(a->triggers[0].id, id);

    // Asked by name, the group retypes both inputs called "x", not just the one that supplies the
    // value.
    group->R2L_BusSetInOutType("x", NextId(), kStreamDouble, 0);
    EXPECT_EQ(InputOf(*group, 1).GetType(), kStreamDouble);
    EXPECT_EQ(InputOf(*group, 2).GetType(), kStreamDouble);
}

// Three sends carry two different ids. The repeated id must be dropped and the new one let
// through, so each sink ends up with two triggers, in the order they were sent.
TEST_F(BusThrough, AMemberTriggerFiresEachBusEndOncePerId) {
    CInstBusGroup* group = MakeGroup("f");
    ScriptedComponent* source = Source(*group, 1, kFloat);
    CInstBusEnd* one = MakeEnd(group, "f");
    // Both ends hang on the same group output. The once-per-id rule must not let the first end use
    // up the id before the second has received it.
    CInstBusEnd* two = MakeEnd(group, "f");
    std::vector<ScriptedComponent*> sinks = {Sink(*one, 0, kFloat), Sink(*two, 0, kFloat)};
    for (ScriptedComponent* sink : sinks) sink->triggers.clear();

    const TriggerId id = NextId();
    source->Out(0).Send(id);
    source->Out(0).Send(id);
    const TriggerId next = NextId();
    source->Out(0).Send(next);
    for (ScriptedComponent* sink : sinks) {
        ASSERT_EQ(sink->triggers.size(), 2u);
        EXPECT_EQ(sink->triggers[0].id, id);
        EXPECT_EQ(sink->triggers[1].id, next);
    }
}

// The type request travels against the signal: from the sink to the end's output, on to the
// group's input of the same name, and from there to the source linked to it.
TEST_F(BusThrough, ADoubleStreamTargetMakesTheGroupMemberDoubleAndAsksItsSource) {
    CInstBusGroup* group = MakeGroup("d");
    StreamTypedSource* source = TypedSource(*group, 1, kStream);
    CInstBusEnd* end = MakeEnd(group, "d");
    // Drops requests made while the source and the end were being linked, so that what is found
    // below comes from linking the double sink.
    source->askedTypes.clear();
    Sink(*end, 0, kStreamDouble);
    EXPECT_EQ(OutputOf(*end, 0).GetType(), kStreamDouble);
    EXPECT_EQ(InputOf(*group, 1).GetType(), kStreamDouble);
    ASSERT_FALSE(source->askedTypes.empty());
    EXPECT_EQ(source->askedTypes.back(), kStreamDouble);
}

// The copy of one member, read back by an independent decoder: main stage only.
TEST_F(BusThrough, AStreamMemberIsCopiedByTheSnippetsOfItsKind) {
    // The member type is that of the source behind the group, the target type that of the sink
    // behind the end, and code is the expected copy as decoded text.
    struct Case {
        ConnectorTypeId member, target;
        const char* code;
    };
    const Case cases[] = {
        {kStream, kStream,
         "movaps xmm0, xmmword ptr [rbp + 0x4000]; movaps xmmword ptr [rbp + 0x3160], xmm0"},
        {kStreamBoolean, kStreamBoolean,
         "movaps xmm0, xmmword ptr [rbp + 0x4000]; movaps xmmword ptr [rbp + 0x3160], xmm0"},
        {kStreamDouble, kStreamDouble,
         "movapd xmm0, xmmword ptr [rbp + 0x4000]; movapd xmm1, xmmword ptr [rbp + 0x4010]; "
         "movapd xmmword ptr [rbp + 0x3160], xmm0; movapd xmmword ptr [rbp + 0x3170], xmm1"},
        // A target that names no type leaves the output Template: copied as floats.
        {kStream, kTemplate,
         "movaps xmm0, xmmword ptr [rbp + 0x4000]; movaps xmmword ptr [rbp + 0x3160], xmm0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.member) + " to " + std::to_string(c.target));
        CInstBusGroup* group = MakeGroup("m");
        TypedSource(*group, 1, c.member)->offset = 0x4000;
        CInstBusEnd* end = MakeEnd(group, "m");
        Sink(*end, 0, c.target);
        const TriggerId pass = NextId();
        // Allocation starts at 0x3140, where the end puts its scratch area. The stores go to
        // 0x3160, so the output's data begins 0x20 bytes later. A double stream needs two 16-byte
        // halves, hence 0x3160 and 0x3170.
        int offset = 0x3140;
        end->R2L_AllocateOffsets(pass, &offset, 0);
        EXPECT_EQ(end->GetScratchOffset(), 0x3140);
        // Stage 1 runs last on purpose: stages 0, 2 and 3 share its pass id and must write
        // nothing, and they must not stop stage 1 from writing its copy.
        for (int stage : {0, 2, 3, 1}) {
            std::array<char, 256> code{};
            int position = 0;
            end->R2L_Compile(pass, stage, code.data(), &position, 0);
            if (stage != 1) {
                EXPECT_EQ(position, 0) << stage;
                continue;
            }
            EXPECT_EQ(qm::test::Decode(reinterpret_cast<const std::uint8_t*>(code.data()), std::size_t(position), true),
                      c.code);
        }
    }
}

// The context's collect flag decides whether a source registers envelopes. In the first round the
// end visits only the members it names, so the unused source is not called at all.
TEST_F(BusThrough, EnvelopesRegisterOnlyAlongMembersABusEndUses) {
    CInstBusGroup* group = MakeGroup("used,unused");
    StreamTypedSource* used = TypedSource(*group, 1, kPoly);
    StreamTypedSource* unused = TypedSource(*group, 2, kPoly);
    CInstBusEnd* end = MakeEnd(group, "used");
    PolySectionContext context;
    context.collect = true;
    context.firstRound = true;
    context.passId = NextId();
    end->R2L_InitSound(context.passId, &context, 0);
    EXPECT_EQ(used->initSounds, std::vector<bool>{true});
    EXPECT_TRUE(unused->initSounds.empty());

    // The second round asks for every member; only the one asked for by name collects.
    context.firstRound = false;
    // A new id makes this a new pass, so the call is not taken for a repeat of the first round.
    end->R2L_InitSound(NextId(), &context, 0);
    EXPECT_EQ(used->initSounds, (std::vector<bool>{true, true}));
    // The unused member is reached now, but with collect switched off, so it records false.
    EXPECT_EQ(unused->initSounds, std::vector<bool>{false});
    // The flag was off while the unused member was visited, so it has to be put back before the
    // call returns; otherwise the caller's later components would stop collecting.
    EXPECT_TRUE(context.collect);
}

// Counts precompile notifications. The synth's listener list refers to the counter by address, so
// a test has to remove it before it goes out of scope.
class RecompileCounter : public IPreCompileListener {
public:
    void OnPreCompile() override { ++count; }
    int count = 0;
};

// A sine and a ramp packed into one bus and unpacked in the other order.
class BusStreams : public ::testing::Test {
protected:
    // The order matters: a bus gets its names before its members are linked, because the names
    // create those connectors, and Build comes last, when the whole chain from constants to sink
    // is in place.
    BusStreams() {
        sine = Add(33);
        ramp = Add(32);
        Link(section.AddConstant(qm::test::Lanes{0.01f, 0.02f, 0.03f, 0.04f}), 0, sine, 0);
        Link(section.AddConstant(qm::test::Lanes{0.1f, 0.2f, 0.3f, 0.4f}), 0, ramp, 0);
        group = static_cast<CInstBusGroup*>(Add(134));
        end = static_cast<CInstBusEnd*>(Add(200));
        groupNames = Names(group, "sine,ramp");
        Link(sine, 0, group, 1);
        Link(ramp, 0, group, 2);
        Link(group, 0, end, 1);
        endNames = Names(end, "ramp,sine");
        Link(end, 0, section.sink, 0);
        Link(end, 1, section.sink, 1);
        section.Build();
    }

    CInst* Add(int typeId) {
        return section.Root()->GetContents().AddComponent(
            CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
    }
    // Both lookups are dereferenced straight away, so the connectors have to exist and have the
    // right direction when this is called.
    void Link(CInst* source, int output, CInst* target, int input) {
        ConnectAndNotify(*section.Root(), *dynamic_cast<CConnectorOut*>(source->GetOutputForLink(std::int16_t(output))),
                         *dynamic_cast<CConnectorIn*>(target->GetInputForLink(std::int16_t(input))));
    }
    // The link is made before the names are sent, so the trigger has a bus to arrive at.
    ScriptedComponent* Names(CInst* bus, const char* text) {
        auto* names = static_cast<ScriptedComponent*>(section.Root()->GetContents().AddComponent(
            std::make_unique<ScriptedComponent>(&section.synth, section.Root())));
        names->AddOutput(kString);
        Link(names, 0, bus, 0);
        SetNames(names, text);
        return names;
    }
    void SetNames(ScriptedComponent* names, const char* text) {
        names->stringValue = text;
        names->Out(0).Send(section.synth.NextTriggerId());
    }
    // Per frame, whether each channel held the lanes of the source, bit for bit.
    void ExpectChannelsCarry(CInst* channel0, CInst* channel1, int frames) {
        // Frames left from an earlier call are dropped first, so the channel count and the newest
        // entries belong to this call.
        section.sink->lanes.clear();
        bool moving[2] = {false, false};
        for (int n = 0; n < frames; ++n) {
            section.RenderInto(1, true);
            const auto first = section.OutputLanes<float>(static_cast<CInstStreamBase*>(channel0));
            const auto second = section.OutputLanes<float>(static_cast<CInstStreamBase*>(channel1));
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_EQ(section.sink->lanes.size(), 2u);
            EXPECT_EQ(std::memcmp(section.sink->lanes[0].back().data(), first.data(), sizeof first), 0) << n;
            EXPECT_EQ(std::memcmp(section.sink->lanes[1].back().data(), second.data(), sizeof second), 0) << n;
            // Lane 3 has the largest input of each constant, 0.04 and 0.4. Requiring it to leave
            // zero at least once keeps the comparison from passing on silence.
            moving[0] = moving[0] || first[3] != 0;
            moving[1] = moving[1] || second[3] != 0;
        }
        EXPECT_TRUE(moving[0] && moving[1]);
    }

    qm::test::StreamSection section{2};
    CInst* sine = nullptr;
    CInst* ramp = nullptr;
    CInstBusGroup* group = nullptr;
    CInstBusEnd* end = nullptr;
    ScriptedComponent* groupNames = nullptr;
    ScriptedComponent* endNames = nullptr;
};

// The end lists "ramp,sine", so channel 0 must carry the ramp although the group has the sine
// first.
TEST_F(BusStreams, UnpackedSamplesEqualTheSourcesBitForBit) {
    EXPECT_TRUE(ConnectorTypeHasTrait(dynamic_cast<CConnectorOut*>(end->GetOutputForLink(0))->GetType(), AnyStream));
    ExpectChannelsCarry(ramp, sine, 6);
}

TEST_F(BusStreams, ANameChangeRecompilesOncePerGroupAndOncePerStreamOutput) {
    RecompileCounter counter;
    section.synth.Listeners().AddPreCompileListener(&counter);
    // Swapping the names affects two stream outputs, and each asks for its own recompile, which
    // gives 2. No second Build is needed before the swapped channels are rendered.
    SetNames(endNames, "sine,ramp");
    EXPECT_EQ(counter.count, 2);
    ExpectChannelsCarry(sine, ramp, 3);

    counter.count = 0;
    // Adding a member on the group's side costs one recompile for the group. The end's names are
    // unchanged, so its outputs add none.
    SetNames(groupNames, "sine,ramp,spare");
    EXPECT_EQ(counter.count, 1);
    section.synth.Listeners().RemovePreCompileListener(&counter);
}

}  // namespace

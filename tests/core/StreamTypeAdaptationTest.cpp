// Plain stream connectors following the mono or poly chain they are linked into.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "support/ScriptedComponent.h"

namespace {

// Symbols whose connectors are declared with plain stream types.
constexpr std::int16_t kTwoStreamsAndABooleanIn = 27;  // in 39, 39, 44; out 39
constexpr std::int16_t kFiveStreamsOut = 41;           // in 39, 39; out 39 x 5

// A component with the base behaviour and the connectors of its symbol.
struct PlainComponent : RecordingComponent {
    // Make passes the synth and module ahead of the other arguments, while the base wants the type
    // id first, so the order is swapped here.
    PlainComponent(CSynth* synth, CInstCustom* parent, std::int16_t typeId) : RecordingComponent(typeId, synth, parent) {}
    CConnectorIn& In(int i) { return *m_inputs.at(i); }
    CConnectorOut& Out(int i) { return *m_outputs.at(i); }
};

// Members are destroyed in reverse order, so the components go while the module and synth they
// were built with still exist.
struct StreamTypes : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    std::vector<std::unique_ptr<CInst>> components;

    template <typename T, typename... Args>
    T& Make(Args... args) {
        // The vector owns each component through a pointer, so references handed out earlier stay
        // valid when it grows.
        components.push_back(std::make_unique<T>(&synth, &module, args...));
        return static_cast<T&>(*components.back());
    }
    // A sink whose one input has the chain's type and relinks like any component.
    PlainComponent& Sink(ConnectorTypeId type) {
        PlainComponent& sink = Make<PlainComponent>(std::int16_t{14});
        sink.AddInput(type);
        return sink;
    }
    // Making the link changes no types by itself; the notice to the target input starts the
    // adaptation, which runs from the target back towards the source.
    CLink* Link(CConnectorOut& from, CConnectorIn& to) {
        CLink* link = ConnectComponents(module, from, to);
        to.NotifyLinksChanged();
        return link;
    }
    static std::vector<ConnectorTypeId> InputTypes(PlainComponent& component) {
        std::vector<ConnectorTypeId> types;
        for (std::size_t i = 0; i < component.GetInputCount(); ++i) types.push_back(component.In(int(i)).GetType());
        return types;
    }
};

// With a chain of 6, the sink's input turns the middle output into 6, the middle stream inputs
// follow, and its boolean input goes from 44 to 31; upstream repeats this. Chain 5 gives boolean
// 25 instead.
TEST_F(StreamTypes, PlainConnectorsTakeTheVariantOfTheChain) {
    struct Case {
        ConnectorTypeId chain;
        std::vector<ConnectorTypeId> inputs;
        ConnectorTypeId output;
    };
    const Case cases[] = {
        {28, {28, 28, 31}, 28},  // Mono4
        {6, {6, 6, 31}, 6},      // Mono
        {5, {5, 5, 25}, 5},      // Poly
        {39, {39, 39, 44}, 39},  // plain stays plain
    };
    for (const Case& c : cases) {
        PlainComponent& upstream = Make<PlainComponent>(kTwoStreamsAndABooleanIn);
        PlainComponent& middle = Make<PlainComponent>(kTwoStreamsAndABooleanIn);
        PlainComponent& sink = Sink(c.chain);
        Link(upstream.Out(0), middle.In(0));
        Link(middle.Out(0), sink.In(0));
        EXPECT_EQ(InputTypes(middle), c.inputs) << c.chain;
        EXPECT_EQ(middle.Out(0).GetType(), c.output) << c.chain;
        // The change travels on through the middle component's inputs.
        EXPECT_EQ(InputTypes(upstream), c.inputs) << c.chain;
        EXPECT_EQ(upstream.Out(0).GetType(), c.output) << c.chain;
    }
}

TEST_F(StreamTypes, RemovingTheLastLinkRestoresDeclaredTypesAndRelinksEachStreamOutputOnce) {
    PlainComponent& source = Make<PlainComponent>(kTwoStreamsAndABooleanIn);
    PlainComponent& splitter = Make<PlainComponent>(kFiveStreamsOut);
    PlainComponent& sink = Sink(6);
    ScriptedComponent& watchA = Make<ScriptedComponent>();
    ScriptedComponent& watchB = Make<ScriptedComponent>();
    watchA.AddInput(39);
    watchB.AddInput(39);
    Link(source.Out(0), splitter.In(0));
    // The watchers are linked without a notice, as they are there to record relinks and not to
    // impose a type.
    ConnectComponents(module, splitter.Out(1), watchA.In(0));
    ConnectComponents(module, splitter.Out(2), watchB.In(0));
    CLink* chain = Link(splitter.Out(0), sink.In(0));
    ASSERT_EQ(splitter.In(0).GetType(), 6);
    ASSERT_EQ(splitter.Out(3).GetType(), 6);
    ASSERT_EQ(source.In(2).GetType(), 31);
    // Setting up the chain may already have relayed relinks; clearing the records leaves those
    // caused by the removal.
    watchA.reLinks.clear();
    watchB.reLinks.clear();

    chain->Disconnect(true);
    delete chain;

    EXPECT_EQ(InputTypes(splitter), (std::vector<ConnectorTypeId>{39, 39}));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(splitter.Out(k).GetType(), 39) << k;
    EXPECT_EQ(InputTypes(source), (std::vector<ConnectorTypeId>{39, 39, 44}));
    // Five outputs return to 39, yet each watcher, on outputs 1 and 2, hears of it once.
    EXPECT_EQ(watchA.reLinks.size(), 1u);
    EXPECT_EQ(watchB.reLinks.size(), 1u);
}

// Taking one of two links off output 0 leaves the first sink still asking for 6, so the splitter
// must not go back to 39.
TEST_F(StreamTypes, OutputThatKeepsALinkOrItsDeclaredTypeRestoresNothing) {
    PlainComponent& splitter = Make<PlainComponent>(kFiveStreamsOut);
    PlainComponent& sinkA = Sink(6);
    PlainComponent& sinkB = Sink(6);
    Link(splitter.Out(0), sinkA.In(0));
    CLink* second = Link(splitter.Out(0), sinkB.In(0));
    second->Disconnect(true);
    delete second;
    EXPECT_EQ(splitter.In(0).GetType(), 6);
    EXPECT_EQ(splitter.Out(0).GetType(), 6);
}

TEST_F(StreamTypes, RelinkWithTheSameIdRelaysOnce) {
    PlainComponent& splitter = Make<PlainComponent>(kFiveStreamsOut);
    ScriptedComponent& watch = Make<ScriptedComponent>();
    watch.AddInput(39);
    ConnectComponents(module, splitter.Out(4), watch.In(0));
    // The id marks one pass: its second use is swallowed, and a fresh id is relayed again, which
    // brings the count to 2.
    const TriggerId id = splitter.NextTriggerId();
    splitter.L2R_ReLink(id, 0);
    splitter.L2R_ReLink(id, 0);
    EXPECT_EQ(watch.reLinks.size(), 1u);
    splitter.L2R_ReLink(splitter.NextTriggerId(), 0);
    EXPECT_EQ(watch.reLinks.size(), 2u);
}

// The first two links close a loop of plain components and the sink then sends 5 into it. The pass
// has to stop when it comes round again, or it would run without end.
TEST_F(StreamTypes, CycleOfStreamComponentsAdaptsEveryMemberOnce) {
    PlainComponent& a = Make<PlainComponent>(kTwoStreamsAndABooleanIn);
    PlainComponent& b = Make<PlainComponent>(kFiveStreamsOut);
    PlainComponent& sink = Sink(5);
    Link(a.Out(0), b.In(0));
    Link(b.Out(0), a.In(1));
    Link(b.Out(1), sink.In(0));
    EXPECT_EQ(InputTypes(a), (std::vector<ConnectorTypeId>{5, 5, 25}));
    EXPECT_EQ(InputTypes(b), (std::vector<ConnectorTypeId>{5, 5}));
}

TEST_F(StreamTypes, OnLoadedRelinksMonoInputs) {
    PlainComponent& source = Make<PlainComponent>(kTwoStreamsAndABooleanIn);
    PlainComponent& sink = Sink(6);
    // Linked without a notice, so the source is still 39 until OnLoaded makes the sink relink its
    // mono input.
    ConnectComponents(module, source.Out(0), sink.In(0));
    ASSERT_EQ(source.Out(0).GetType(), 39);
    sink.OnLoaded();
    EXPECT_EQ(source.Out(0).GetType(), 6);
    EXPECT_EQ(InputTypes(source), (std::vector<ConnectorTypeId>{6, 6, 31}));
}

TEST_F(StreamTypes, NonStreamTypeChangesNothing) {
    PlainComponent& component = Make<PlainComponent>(kTwoStreamsAndABooleanIn);
    // Type 2 goes straight to the handler, which must leave the declared types as they are.
    component.R2L_SetInOutType(component.NextTriggerId(), 2, 0);
    EXPECT_EQ(InputTypes(component), (std::vector<ConnectorTypeId>{39, 39, 44}));
}

}  // namespace

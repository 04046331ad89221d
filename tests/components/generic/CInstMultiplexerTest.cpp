/*
 * Tests a component that routes one value source to the output chosen by an index. Input 0 takes
 * the index, input 1 takes the value, and one unlinked template output stays behind the linked
 * ones. The fixture tests drive it through scripted components: a test sets a source's value,
 * sends a trigger, then looks at the triggers the sinks recorded or pulls a value back through
 * their inputs. Further tests cover the drawn body, the saved record, a bus as the routed value,
 * and a constant stream rendered to two host channels.
 */
#include "components/generic/CInstMultiplexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "catalogue/ComponentCreation.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"
#include "support/StreamSection.h"

using namespace connector_types;
using qm::test::ArchiveBytes;

namespace {

// Members are initialised in declaration order, so mux has to stay above index, whose initialiser
// links a new int source to the multiplexer's input 0.
class Multiplexer : public GenericComponentTest {
protected:
    TriggerId NextId() { return synth.NextTriggerId(); }
    // The value is stored before the trigger goes out, so a pull made in answer to the trigger
    // already finds the new index. Each call uses a fresh trigger id.
    void SetIndex(std::int32_t value) {
        index->intValue = value;
        index->Out(0).Send(NextId());
    }

    CInstMultiplexer* mux = Make<CInstMultiplexer>(149);
    ScriptedComponent* index = Source(*mux, 0, kInt);
};

TEST_F(Multiplexer, TheIndexIsClampedToTheUsableOutputs) {
    Sink(*mux, 0, kFloat);
    Sink(*mux, 1, kFloat);
    // Two linked outputs plus the spare make three. The spare at position 2 is still a template
    // and does not count as usable.
    ASSERT_EQ(mux->GetOutputCount(), 3u);
    EXPECT_TRUE(mux->IsOutputTemplate(2));
    struct Case {
        std::int32_t index;
        int selected;
    };
    // With outputs 0 and 1 linked, 5 is cut to 1 and -3 is raised to 0. Index 2 names the spare
    // output, so it gives 1 as well.
    for (const Case c : {Case{5, 1}, Case{-3, 0}, Case{1, 1}, Case{0, 0}, Case{2, 1}}) {
        SetIndex(c.index);
        EXPECT_EQ(mux->GetSelected(), c.selected) << c.index;
    }
    // Output 1 is selected first so that the fall back to 0 shows once the index source is
    // unlinked.
    SetIndex(1);
    Unlink(index->Out(0).GetLinks().front());
    EXPECT_EQ(mux->GetSelected(), 0);
}

TEST_F(Multiplexer, AnIndexChangeFiresOnlyTheNewlySelectedOutputAndTheOldOneReadsZero) {
    Source(*mux, 1, kFloat)->floatValue = 3.5f;
    ScriptedComponent* zero = Sink(*mux, 0, kFloat);
    ScriptedComponent* one = Sink(*mux, 1, kFloat);
    EXPECT_EQ(mux->GetSharedType(), kFloat);
    EXPECT_EQ(zero->In(0).R2L_GetFloat(NextId()), 3.5f);
    EXPECT_EQ(one->In(0).R2L_GetFloat(NextId()), 0.0f);
    // Forgets whatever the set-up recorded, so the counts below come from the index change alone.
    zero->triggers.clear();
    one->triggers.clear();

    const TriggerId id = NextId();
    index->intValue = 1;
    index->Out(0).Send(id);
    // Output 0 drops from 3.5 to 0 here, yet its sink gets no trigger. A target that was switched
    // away from sees the zero when it next pulls.
    EXPECT_TRUE(zero->triggers.empty());
    ASSERT_EQ(one->triggers.size(), 1u);
    // The index trigger is passed on under its own id, so the id seen by the sink equals the one
    // sent.
    EXPECT_EQ(one->triggers[0].id, id);
    EXPECT_EQ(zero->In(0).R2L_GetFloat(NextId()), 0.0f);
    EXPECT_EQ(one->In(0).R2L_GetFloat(NextId()), 3.5f);

    // The same index again is no change.
    index->Out(0).Send(NextId());
    EXPECT_EQ(one->triggers.size(), 1u);
}

TEST_F(Multiplexer, ATriggerIntoTheSourceLeavesOnlyThroughTheSelectedOutput) {
    ScriptedComponent* value = Source(*mux, 1, kFloat);
    ScriptedComponent* zero = Sink(*mux, 0, kFloat);
    ScriptedComponent* one = Sink(*mux, 1, kFloat);
    SetIndex(1);
    // Selecting output 1 has already fired it, so both lists are emptied before the value source
    // sends.
    zero->triggers.clear();
    one->triggers.clear();
    value->Out(0).Send(NextId());
    EXPECT_TRUE(zero->triggers.empty());
    EXPECT_EQ(one->triggers.size(), 1u);
}

TEST_F(Multiplexer, OutputsGrowWithLinksAndTheTypeIsOpenAgainOnceAllAreUnlinked) {
    Sink(*mux, 0, kString);
    // The pointer is copied straight after each Sink call, because the next call leaves its own
    // link in lastLink.
    CLink* first = lastLink;
    Sink(*mux, 1, kString);
    CLink* second = lastLink;
    EXPECT_EQ(mux->GetOutputCount(), 3u);
    EXPECT_EQ(mux->GetSharedType(), kString);
    EXPECT_EQ(InputOf(*mux, 1).GetType(), kString);
    // Removing the last linked output trims the list from three to two: output 0 and the spare.
    Unlink(second);
    EXPECT_EQ(mux->GetOutputCount(), 2u);
    // The index link has no part in the shared type, so the type stays kString while output 0 is
    // still linked.
    Unlink(index->Out(0).GetLinks().front());
    EXPECT_EQ(mux->GetSharedType(), kString);
    Unlink(first);
    // With no output linked, only the spare is left, and the input and the output both go back to
    // the template type.
    EXPECT_EQ(mux->GetOutputCount(), 1u);
    EXPECT_EQ(mux->GetSharedType(), kTemplate);
    EXPECT_EQ(OutputOf(*mux, 0).GetType(), kTemplate);
    EXPECT_EQ(InputOf(*mux, 1).GetType(), kTemplate);
}

// The body shows a line from input 1's row to the selected output's row (zoom 8: from (0, 40)
// to (48, 24 + 16 * selected)).
TEST_F(Multiplexer, TheBodyDrawsTheRouteToTheSelectedOutput) {
    Source(*mux, 1, kFloat);
    Sink(*mux, 0, kFloat);
    Sink(*mux, 1, kFloat);
    // Draws into a new bitmap on each call, so no earlier route remains. Every pixel that differs
    // from the body colour counts as route, including the blue background, so the probed points
    // must lie inside the body.
    auto onRoute = [&](int x, int y) {
        Gdiplus::Bitmap bitmap(80, 80, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        mux->Draw(&graphics, 0, 0, 8);
        Gdiplus::Color colour;
        bitmap.GetPixel(x, y, &colour);
        return colour.GetValue() != StdPrimitiveBodyColour;
    };
    // For output 0 the line runs from (0, 40) to (48, 24), so halfway across, at x = 24, it is at
    // y = 32. For output 1 it is level at y = 40.
    EXPECT_TRUE(onRoute(24, 32));
    EXPECT_FALSE(onRoute(24, 40));
    SetIndex(1);
    EXPECT_TRUE(onRoute(24, 40));
    EXPECT_FALSE(onRoute(24, 32));
}

TEST_F(Multiplexer, RecordsRoundTripAndAForeignTypeReadsAsTemplate) {
    struct Case {
        ArchiveBytes stored;
        ConnectorTypeId type;
        std::size_t outputs;
        ArchiveBytes saved;
    };
    // A record is the number of outputs without the spare, then the type. With a type the
    // multiplexer does not take, such as 52 or -7, the stored count is dropped too: count 1 loads
    // as the spare alone and is saved again as 0.
    const Case cases[] = {
        {ArchiveBytes().I32(2).I32(kFloat), kFloat, 2, ArchiveBytes().I32(2).I32(kFloat)},
        {ArchiveBytes().I32(0).I32(0), kTemplate, 1, ArchiveBytes().I32(0).I32(kTemplate)},
        {ArchiveBytes().I32(1).I32(52), kTemplate, 1, ArchiveBytes().I32(0).I32(kTemplate)},
        {ArchiveBytes().I32(1).I32(-7), kTemplate, 1, ArchiveBytes().I32(0).I32(kTemplate)},
    };
    for (const Case& c : cases) {
        auto* loaded = Make<CInstMultiplexer>(149);
        EXPECT_EQ(qm::test::LoadFromBytes(c.stored.Get(), [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
        EXPECT_EQ(loaded->GetSharedType(), c.type);
        EXPECT_EQ(loaded->GetOutputCount(), c.outputs);
        // Whatever was loaded, the last output is still a template, ready for the next link.
        EXPECT_TRUE(loaded->IsOutputTemplate(WORD(c.outputs - 1)));
        EXPECT_EQ(InputOf(*loaded, 1).GetType(), c.type);
        // The stored outputs come back as their links are attached, with the spare behind them.
        if (c.outputs == 2) {
            loaded->GetOutputForLink(1);
            EXPECT_EQ(loaded->GetOutputCount(), 3u);
            EXPECT_FALSE(loaded->IsOutputTemplate(1));
            EXPECT_TRUE(loaded->IsOutputTemplate(2));
        }
        EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }),
                  c.outputs == 2 ? ArchiveBytes().I32(2).I32(kFloat).Get() : c.saved.Get());
    }
    auto* cut = Make<CInstMultiplexer>(149);
    // The record ends after the count, so reading the type throws. The count of 3 has not been
    // applied by then, and the single output remains.
    EXPECT_THROW(qm::test::LoadFromBytes(ArchiveBytes().I32(3).Get(), [&](CArchive& ar) { cut->LoadData(ar, 160); }),
                 CArchiveException);
    EXPECT_EQ(cut->GetOutputCount(), 1u);
    // This record is complete, but a negative count is refused with the same exception.
    EXPECT_THROW(qm::test::LoadFromBytes(ArchiveBytes().I32(-1).I32(2).Get(),
                                         [&](CArchive& ar) { cut->LoadData(ar, 160); }),
                 CArchiveException);
}

TEST_F(Multiplexer, ABusPassesToTheSelectedBusEndOnly) {
    // Component 134 gathers named members into a bus and component 200 takes them out again. The
    // name "f" is given to both, which pairs the member with the output read by each sink.
    auto* group = Make(134);
    ScriptedComponent* groupNames = Source(*group, 0, kString);
    groupNames->stringValue = "f";
    groupNames->Out(0).Send(NextId());
    ScriptedComponent* member = Source(*group, 1, kFloat);
    member->floatValue = 4;
    ConnectAndNotify(*root(), OutputOf(*group, 0), InputOf(*mux, 1));
    EXPECT_EQ(mux->GetSharedType(), kBus);
    std::vector<ScriptedComponent*> sinks;
    for (int k = 0; k < 2; ++k) {
        auto* end = Make(200);
        ConnectAndNotify(*root(), OutputOf(*mux, k), InputOf(*end, 1));
        ScriptedComponent* names = Source(*end, 0, kString);
        names->stringValue = "f";
        names->Out(0).Send(NextId());
        sinks.push_back(Sink(*end, 0, kFloat));
    }
    // With output 1 selected, the member's 4 reaches the second bus end, while the first reads 0
    // although its name matches too.
    SetIndex(1);
    EXPECT_EQ(sinks[0]->In(0).R2L_GetFloat(NextId()), 0.0f);
    EXPECT_EQ(sinks[1]->In(0).R2L_GetFloat(NextId()), 4.0f);
    for (ScriptedComponent* sink : sinks) sink->triggers.clear();
    // Triggers of a bus member follow the same route as its value.
    member->Out(0).Send(NextId());
    EXPECT_TRUE(sinks[0]->triggers.empty());
    EXPECT_EQ(sinks[1]->triggers.size(), 1u);
}

// Counts the precompile notices, so a test can tell whether an action made the synth compile
// again.
class RecompileCounter : public IPreCompileListener {
public:
    void OnPreCompile() override { ++count; }
    int count = 0;
};

// A constant stream through the multiplexer to two host channels.
TEST(MultiplexerStreams, UnselectedTargetsReadZeroAndSwitchingMovesTheTargetWithoutRecompiling) {
    qm::test::StreamSection section(2);
    CInstCustom& root = *section.Root();
    auto* mux = static_cast<CInstMultiplexer*>(
        root.GetContents().AddComponent(CreateComponent(149, &section.synth, &root, 50, 10)));
    auto* index = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&section.synth, &root)));
    index->AddOutput(kInt);
    // Asks each component for the connector by number instead of taking an existing one, so a
    // growing component can supply output 1 when it is linked.
    auto link = [&](CInst* source, int output, CInst* target, int input) {
        ConnectAndNotify(root, *dynamic_cast<CConnectorOut*>(source->GetOutputForLink(std::int16_t(output))),
                         *dynamic_cast<CConnectorIn*>(target->GetInputForLink(std::int16_t(input))));
    };
    link(index, 0, mux, 0);
    link(section.AddConstant(qm::test::Lanes{0.25f, 0.5f, 0.75f, 1.0f}), 0, mux, 1);
    link(mux, 0, section.sink, 0);
    link(mux, 1, section.sink, 1);
    EXPECT_TRUE(ConnectorTypeHasTrait(mux->GetSharedType(), AnyStream));
    // Building comes after all links are made, since the rendered section is made from them.
    section.Build();

    const auto& first = section.RenderInto(3, true);
    // The constant has four different lanes, and the channel carries the first, 0.25, in all three
    // samples.
    EXPECT_EQ(first[0], std::vector<float>(3, 0.25f));
    EXPECT_EQ(first[1], std::vector<float>(3, 0.0f));

    // Registered after Build, so the first compilation is not counted and zero means that the
    // switch caused none.
    RecompileCounter counter;
    section.synth.Listeners().AddPreCompileListener(&counter);
    index->intValue = 1;
    index->Out(0).Send(section.synth.NextTriggerId());
    EXPECT_EQ(counter.count, 0);
    const auto& switched = section.RenderInto(3, true);
    EXPECT_EQ(switched[0], std::vector<float>(3, 0.0f));
    EXPECT_EQ(switched[1], std::vector<float>(3, 0.25f));
    // The counter is declared after the section and so destroyed before it. Without this removal
    // the synth would keep a pointer to a dead object.
    section.synth.Listeners().RemovePreCompileListener(&counter);
}

}  // namespace

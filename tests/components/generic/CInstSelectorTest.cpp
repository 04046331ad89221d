/*
 * Tests a component that passes one of several data inputs, chosen by an index on input 0, to a
 * single output. Data inputs start at 1, so index k stands for input k + 1, and one template input
 * is kept spare behind the linked ones. The fixture tests set values on scripted sources, send
 * triggers, and check what a sink receives or pulls. Loading and saving, the drawn line and
 * constant streams are checked as well.
 */
#include "components/generic/CInstSelector.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "catalogue/ComponentCreation.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"
#include "support/StreamSection.h"

using namespace connector_types;
using qm::test::ArchiveBytes;

namespace {

// The selector must be declared before index, because the initialiser of index links a source to
// the selector's input 0.
class Selector : public GenericComponentTest {
protected:
    TriggerId NextId() { return synth.NextTriggerId(); }
    // Sets the value first and triggers second, so the selector finds the new index when it
    // reacts.
    void SetIndex(std::int32_t value) {
        index->intValue = value;
        index->Out(0).Send(NextId());
    }
    // Floats 10, 20, ... on the first n data inputs.
    std::vector<ScriptedComponent*> FloatSources(int n) {
        std::vector<ScriptedComponent*> sources;
        for (int k = 0; k < n; ++k) {
            // Input 0 belongs to the index, so source k goes to input k + 1 and holds 10 * (k +
            // 1): index 2 yields 30.
            sources.push_back(Source(*selector, k + 1, kFloat));
            sources.back()->floatValue = 10.0f * float(k + 1);
        }
        return sources;
    }

    CInstSelector* selector = Make<CInstSelector>(137);
    ScriptedComponent* index = Source(*selector, 0, kInt);
};

TEST_F(Selector, DataInputsGrowWithLinksAndTrimBackToOneSpare) {
    // An unlinked data side still has two inputs: the index and one spare.
    EXPECT_EQ(selector->GetInputCount(), 2u);
    EXPECT_EQ(selector->GetElementType(), kTemplate);
    Source(*selector, 1, kString);
    // Kept at once, since linking the next source changes lastLink.
    CLink* first = lastLink;
    EXPECT_EQ(selector->GetInputCount(), 3u);
    EXPECT_EQ(selector->GetElementType(), kString);
    EXPECT_EQ(InputOf(*selector, 1).GetType(), kString);
    EXPECT_EQ(OutputOf(*selector, 0).GetType(), kString);
    Source(*selector, 2, kString);
    CLink* second = lastLink;
    // The index, two linked inputs and the spare make four, with the spare last at position 3.
    EXPECT_EQ(selector->GetInputCount(), 4u);
    EXPECT_TRUE(selector->IsInputTemplate(3));
    Unlink(second);
    EXPECT_EQ(selector->GetInputCount(), 3u);
    // Once the last data link is gone the type is open again, on the output too, although the
    // index is still linked.
    Unlink(first);
    EXPECT_EQ(selector->GetInputCount(), 2u);
    EXPECT_EQ(selector->GetElementType(), kTemplate);
    EXPECT_EQ(OutputOf(*selector, 0).GetType(), kTemplate);
}

TEST_F(Selector, TheIndexIsClampedToTheLinkedDataInputs) {
    FloatSources(3);
    ScriptedComponent* sink = Sink(*selector, 0, kFloat);
    struct Case {
        std::int32_t index;
        int selected;
        float value;
    };
    // Three linked inputs allow 0 to 2. Index 7 is cut to 2 and reads 30, -2 is raised to 0 and
    // reads 10, and 3 would be the spare input, so it also gives 2.
    for (const Case c : {Case{7, 2, 30}, Case{-2, 0, 10}, Case{1, 1, 20}, Case{3, 2, 30}}) {
        SetIndex(c.index);
        EXPECT_EQ(selector->GetSelected(), c.selected) << c.index;
        EXPECT_EQ(sink->In(0).R2L_GetFloat(NextId()), c.value) << c.index;
    }
}

TEST_F(Selector, WithNoDataLinkedPullsGiveTheEmptyAnswer) {
    ScriptedComponent* sink = Sink(*selector, 0, kString);
    // With no linked data input there is nothing to clamp to, and index 4 ends at 0.
    SetIndex(4);
    EXPECT_EQ(selector->GetSelected(), 0);
    EXPECT_EQ(sink->In(0).R2L_GetString(NextId()), CString());
    // Asked directly, without the sink. A pull of another type than the output's string also gets
    // its empty answer, 0 for a float and null for a view.
    EXPECT_EQ(selector->R2L_GetFloat(NextId(), 0), 0.0f);
    EXPECT_EQ(selector->R2L_GetView(NextId(), 0), nullptr);
}

TEST_F(Selector, OnlyTheSelectedInputsTriggersPassAndAnIndexChangeSendsAFreshId) {
    std::vector<ScriptedComponent*> sources = FloatSources(2);
    ScriptedComponent* sink = Sink(*selector, 0, kFloat);
    SetIndex(1);
    sink->triggers.clear();

    // Source 0 feeds input 1, which is not selected while the index is 1, so its trigger stops at
    // the selector.
    sources[0]->Out(0).Send(NextId());
    EXPECT_TRUE(sink->triggers.empty());
    const TriggerId passed = NextId();
    sources[1]->Out(0).Send(passed);
    ASSERT_EQ(sink->triggers.size(), 1u);
    // A trigger from the selected input goes through unchanged, id included.
    EXPECT_EQ(sink->triggers[0].id, passed);

    sink->triggers.clear();
    const TriggerId change = NextId();
    index->intValue = 0;
    index->Out(0).Send(change);
    ASSERT_EQ(sink->triggers.size(), 1u);
    // An index change sends a new id of the selector's own instead of passing on the one that
    // caused it.
    EXPECT_NE(sink->triggers[0].id, change);
    // The same index again is no change.
    index->Out(0).Send(NextId());
    EXPECT_EQ(sink->triggers.size(), 1u);
}

TEST_F(Selector, AnOutputLinkedFirstDecidesTheElementType) {
    Sink(*selector, 0, kFloat);
    EXPECT_EQ(selector->GetElementType(), kFloat);
    // Typing the selector from its output adds no input: the index and the spare are still all
    // there is, and the spare stays a template.
    EXPECT_EQ(selector->GetInputCount(), 2u);
    EXPECT_TRUE(selector->IsInputTemplate(1));
    EXPECT_EQ(OutputOf(*selector, 0).GetType(), kFloat);
}

TEST_F(Selector, RecordsAddTheStoredInputsAndTheOlderIdSavesAsTheSelector) {
    // Id 444 creates the same class, and the component reports 137 from then on.
    auto* loaded = Make<CInstSelector>(444);
    EXPECT_EQ(loaded->GetTypeId(), 137);
    EXPECT_EQ(qm::test::LoadFromBytes(ArchiveBytes().I32(3).I32(kFloat).Get(),
                                      [&](CArchive& ar) { loaded->LoadData(ar, 160); }),
              0u);
    // Three stored data inputs, the index and the spare make five. Inputs 1 to 3 have the stored
    // type, and input 4 is the template.
    EXPECT_EQ(loaded->GetInputCount(), 5u);
    EXPECT_EQ(loaded->GetElementType(), kFloat);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(InputOf(*loaded, i).GetType(), kFloat) << i;
    EXPECT_TRUE(loaded->IsInputTemplate(4));
    EXPECT_EQ(OutputOf(*loaded, 0).GetType(), kFloat);
    // The saved count leaves out the index and the spare, so five inputs are written as 3 and the
    // record comes back byte for byte.
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }),
              ArchiveBytes().I32(3).I32(kFloat).Get());
    // A loaded link to input 5 makes the inputs up to 6.
    loaded->GetInputForLink(5);
    // Inputs 0 to 5 and a new spare at 6 make seven.
    EXPECT_EQ(loaded->GetInputCount(), 7u);

    auto* cut = Make<CInstSelector>(137);
    // The type is missing after the count, so the read runs past the end and throws. The next
    // record is complete but has a negative count, which is refused in the same way.
    EXPECT_THROW(qm::test::LoadFromBytes(ArchiveBytes().I32(2).Get(), [&](CArchive& ar) { cut->LoadData(ar, 160); }),
                 CArchiveException);
    EXPECT_THROW(qm::test::LoadFromBytes(ArchiveBytes().I32(-1).I32(kFloat).Get(),
                                         [&](CArchive& ar) { cut->LoadData(ar, 160); }),
                 CArchiveException);
}

// The body shows a line from the output's row to the selected input's row (zoom 8: from (48, 24)
// to (0, 40 + 16 * selected)), 0.4 * zoom wide.
TEST_F(Selector, TheBodyDrawsTheLineToTheSelectedInput) {
    FloatSources(2);
    Sink(*selector, 0, kFloat);
    // Each call draws on a fresh blue bitmap. Background pixels would also count as line, so
    // probes have to stay within the body.
    auto onLine = [&](int x, int y) {
        Gdiplus::Bitmap bitmap(80, 80, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        selector->Draw(&graphics, 0, 0, 8);
        Gdiplus::Color colour;
        bitmap.GetPixel(x, y, &colour);
        return colour.GetValue() != StdPrimitiveBodyColour;
    };
    // For index 0 the line falls from (48, 24) to (0, 40) and passes y = 32 at x = 24. It is 0.4 *
    // 8 = 3.2 wide, about 1.7 to either side measured vertically, so y = 35 is already body. For
    // index 1 it ends at (0, 56) and passes y = 40.
    EXPECT_TRUE(onLine(24, 32));
    EXPECT_FALSE(onLine(24, 40));
    EXPECT_FALSE(onLine(24, 35));
    SetIndex(1);
    EXPECT_TRUE(onLine(24, 40));
    EXPECT_FALSE(onLine(24, 32));
}

// Two constant streams into the selector, one host channel behind it.
TEST(SelectorStreams, TheOutputCarriesTheSelectedSourceOnlyAndFollowsTheIndex) {
    qm::test::StreamSection section(1);
    CInstCustom& root = *section.Root();
    auto* selector = static_cast<CInstSelector*>(
        root.GetContents().AddComponent(CreateComponent(137, &section.synth, &root, 50, 10)));
    auto* index = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&section.synth, &root)));
    index->AddOutput(kInt);
    // Connectors are requested by number, so the selector can add data input 2 when the second
    // constant is linked.
    auto link = [&](CInst* source, int output, CInst* target, int input) {
        ConnectAndNotify(root, *dynamic_cast<CConnectorOut*>(source->GetOutputForLink(std::int16_t(output))),
                         *dynamic_cast<CConnectorIn*>(target->GetInputForLink(std::int16_t(input))));
    };
    link(index, 0, selector, 0);
    link(section.AddConstant(qm::test::Lanes{0.25f, 0.25f, 0.25f, 0.25f}), 0, selector, 1);
    link(section.AddConstant(qm::test::Lanes{0.5f, 0.5f, 0.5f, 0.5f}), 0, selector, 2);
    link(selector, 0, section.sink, 0);
    EXPECT_TRUE(ConnectorTypeHasTrait(selector->GetElementType(), AnyStream));
    // The index is set before the section is built, so the first render must already carry input 2
    // with its 0.5.
    index->intValue = 1;
    index->Out(0).Send(section.synth.NextTriggerId());
    section.Build();
    EXPECT_EQ(section.RenderInto(3, true)[0], std::vector<float>(3, 0.5f));

    // There is no second Build: the change of index alone makes the next render carry 0.25 from
    // input 1.
    index->intValue = 0;
    index->Out(0).Send(section.synth.NextTriggerId());
    EXPECT_EQ(section.RenderInto(3, true)[0], std::vector<float>(3, 0.25f));
}

}  // namespace

// Which output may feed which input, the automatic-link proposals between neighbours and the
// pairing of the selection for linking it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"
#include "window/KeyState.h"

namespace {

using Gdiplus::PointF;
using qm::test::ScopedRunMode;
namespace ct = connector_types;

// A type with a symbol (a body of its own), three inputs and one output.
constexpr std::int16_t kBodyType = 218;
constexpr float kZoom = 8;

// Connectors typed by the test; the template ones may be limited to a list.
class TypedComponent : public ScriptedComponent {
public:
    TypedComponent(CSynth* synth, CInstCustom* parent, std::int16_t typeId) : ScriptedComponent(synth, parent, typeId) {}
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD) override { return allowed; }
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD) override { return allowed; }
    std::vector<ConnectorTypeId> allowed;
};

struct LinkRig {
    LinkRig() {
        root->SetZoom(kZoom);
        root->SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
    }
    ~LinkRig() {
        window.AttachSynth(nullptr);
        ResetKeyState();
    }
    CSchematicModifier& View() { return window.GetModifier(); }
    TypedComponent* Add(std::int16_t typeId = 14) {
        return static_cast<TypedComponent*>(
            root->GetContents().AddComponent(std::make_unique<TypedComponent>(&synth, root, typeId)));
    }
    // A component with a body at (x, y) whose connectors all take the type.
    TypedComponent* Body(int x, int y, ConnectorTypeId type) {
        TypedComponent* component = Add(kBodyType);
        component->MoveBy(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        for (std::size_t i = 0; i < component->GetInputCount(); ++i) component->SetInputType(WORD(i), type);
        for (std::size_t o = 0; o < component->GetOutputCount(); ++o) component->SetOutputType(WORD(o), type);
        return component;
    }
    int Output(CInst* component, int o = 0) { return int(component->GetInputCount()) + o; }

    ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CSchematicWnd window;
};

TEST(ConnectorCompatibility, TheTypeRuleOverPairsOfTypes) {
    LinkRig rig;
    struct Case {
        ConnectorTypeId output;
        ConnectorTypeId input;
        std::vector<ConnectorTypeId> templateList;
        bool shift;
        bool admitted;
    };
    const Case cases[] = {
        {ct::kMidi, ct::kFloat, {}, true, true},
        {ct::kMidi, ct::kFloat, {}, false, false},
        {ct::kFloat, ct::kBoolean, {}, false, true},
        {ct::kFloat, ct::kPoly, {}, false, true},
        {ct::kFloat, ct::kMono, {}, false, true},
        {ct::kFloat, ct::kStream, {}, false, true},
        {ct::kInt, ct::kStreamBoolean, {}, false, true},
        {ct::kMono, ct::kPoly, {}, false, false},
        {ct::kPoly, ct::kMono, {}, false, false},
        {ct::kMono, ct::kStream, {}, false, true},
        {ct::kStream, ct::kPoly, {}, false, true},
        {ct::kPoly, ct::kPolyBoolean, {}, false, true},
        {ct::kString, ct::kColour, {}, false, true},
        {ct::kColour, ct::kString, {}, false, false},
        {ct::kPreset, ct::kString, {}, false, true},
        {ct::kFloatArray, ct::kInt, {}, false, true},
        {ct::kFloat, ct::kFloatArray, {}, false, false},
        {ct::kTrigger, ct::kBitmap, {}, false, true},
        {ct::kBitmap, ct::kTrigger, {}, false, true},
        {ct::kTrigger, ct::kMono, {}, false, false},
        {ct::kTrigger, ct::kMem, {}, false, false},
        {ct::kMemMono, ct::kTrigger, {}, false, true},
        {ct::kMem, ct::kMemStereo, {}, false, true},
        {ct::kBitmap, ct::kView, {}, false, false},
        {ct::kBitmap, ct::kBitmap, {}, false, true},
        {ct::kString, ct::kTemplate, {ct::kFloat, ct::kInt}, false, false},
        {ct::kInt, ct::kTemplate, {ct::kFloat, ct::kInt}, false, true},
        {ct::kString, ct::kTemplate, {}, false, true},
        {ct::kTemplate, ct::kBitmap, {}, false, true},
        {ct::kTemplate, ct::kMono, {ct::kPoly}, false, false},
        {ct::kMidi, ct::kTemplate, {}, false, true},
        {ct::kTemplate, ct::kTemplate, {ct::kFloat}, false, true},
    };
    for (const Case& c : cases) {
        TypedComponent* source = rig.Add();
        TypedComponent* target = rig.Add();
        source->AddOutput(c.output);
        target->AddInput(c.input);
        source->allowed = target->allowed = c.templateList;
        SetModifierKeys(c.shift, false, false);
        EXPECT_EQ(rig.View().CanAutoLink(InstHandle(source), 0, InstHandle(target), 0), c.admitted)
            << c.output << " -> " << c.input << (c.shift ? " with Shift" : "");
        ResetKeyState();
    }
}

// Two poly chains: the voices feed a chain closed by a poly-to-mono end point (the voices'
// section), and a mono-to-poly feeds a chain closed by the signal analyser (a section of its own).
struct TwoSectionsRig : LinkRig {
    TwoSectionsRig() {
        voices = Make(610);
        voicedChain = Pass(ct::kPoly);
        polyToMono = Make(8);
        Link(voices, 1, voicedChain, 0);
        Link(voicedChain, 0, polyToMono, 0);
        monoToPoly = Make(1167);
        analysedChain = Pass(ct::kPoly);
        analyser = Make(145);
        Link(monoToPoly, 0, analysedChain, 0);
        Link(analysedChain, 0, analyser, 0);
    }
    CInst* Make(std::int16_t typeId) {
        return root->GetContents().AddComponent(CreateComponent(typeId, &synth, root, 10, 10));
    }
    // A stream primitive passing its input on, with connectors of the type.
    qm::test::TextPrimitive* Pass(ConnectorTypeId type) {
        auto* pass = static_cast<qm::test::TextPrimitive*>(root->GetContents().AddComponent(
            std::make_unique<qm::test::TextPrimitive>(&synth, root, "AutoLinkPass", "movaps xmm0,in0;movaps out0,xmm0;")));
        pass->AddIn(type);
        pass->AddOut(type);
        return pass;
    }
    void Link(CInst* source, int output, CInst* target, int input) { root->LinkPins(source, target, output, input); }

    CInst* voices = nullptr;
    qm::test::TextPrimitive* voicedChain = nullptr;
    CInst* polyToMono = nullptr;
    CInst* monoToPoly = nullptr;
    qm::test::TextPrimitive* analysedChain = nullptr;
    CInst* analyser = nullptr;
};

TEST(ConnectorCompatibility, ALinkJoiningAVoicesSectionToASectionOfItsOwnIsRefused) {
    TwoSectionsRig rig;
    CInst* secondPolyToMono = rig.Make(8);
    CInst* secondAnalyser = rig.Make(145);
    qm::test::TextPrimitive* freePoly = rig.Pass(ct::kPoly);
    struct Case {
        const char* what;
        CInst* source;
        int output;
        CInst* target;
        bool shift;
        bool admitted;
    };
    const Case cases[] = {
        {"voiced chain into the analysed chain", rig.voicedChain, 0, rig.analysedChain, false, false},
        {"analysed chain into a voices end point", rig.analysedChain, 0, secondPolyToMono, false, false},
        {"the voices' linked output into the analyser", rig.voices, 1, rig.analyser, false, false},
        {"the same with Shift", rig.voicedChain, 0, rig.analysedChain, true, true},
        {"voiced chain into a second voices end point", rig.voicedChain, 0, secondPolyToMono, false, true},
        {"analysed chain into a second analyser", rig.analysedChain, 0, secondAnalyser, false, true},
        {"a free poly primitive into the analysed chain", freePoly, 0, rig.analysedChain, false, true},
        {"the voices end point's mono output into the analysed chain's mono input", rig.polyToMono, 0,
         rig.monoToPoly, false, true},
    };
    for (const Case& c : cases) {
        SetModifierKeys(c.shift, false, false);
        const InstHandle source(c.source), target(c.target);
        EXPECT_EQ(rig.View().CanAutoLink(source, source.GetInputCount() + c.output, target, 0), c.admitted) << c.what;
        ResetKeyState();
    }
}

TEST(AutoLink, OnlyConnectorTopsAtTheSameHeightAreProposed) {
    LinkRig rig;
    TypedComponent* left = rig.Body(10, 10, ct::kFloat);
    const Gdiplus::Rect body = InstHandle(left).GetBodyRect();
    TypedComponent* right = rig.Body(body.X + body.Width + 3, 10, ct::kBitmap);
    right->SetInputType(0, ct::kFloat);
    const float outputTop = InstHandle(left).GetConnectorRect(rig.Output(left), 1).Y;
    const float inputTop = InstHandle(right).GetConnectorRect(0, 1).Y;
    right->MoveBy(0, static_cast<std::int16_t>(outputTop - inputTop + 1));
    EXPECT_TRUE(rig.View().GetAutoLinkProposals({InstHandle(right)}).empty());
    EXPECT_TRUE(rig.View().GetAutoLinkProposals({InstHandle(left)}).empty());

    // A drag of one and a half units moves by one.
    rig.View().MoveComponents({InstHandle(right)}, 0, -1.5f * kZoom);
    const ConnectorPair expected{InstHandle(left), rig.Output(left), InstHandle(right), 0};
    EXPECT_EQ(rig.View().GetAutoLinkProposals({InstHandle(right)}), std::vector<ConnectorPair>{expected});
    EXPECT_EQ(rig.View().GetAutoLinkProposals({InstHandle(left)}), std::vector<ConnectorPair>{expected});
    EXPECT_EQ(rig.View().GetAutoLinkProposals({InstHandle(left), InstHandle(right)}),
              (std::vector<ConnectorPair>{expected, expected}))
        << "the from-left proposals, then the from-right ones";

    ConnectComponents(*rig.root, left->Out(0), right->In(0));
    EXPECT_TRUE(rig.View().GetAutoLinkProposals({InstHandle(right)}).empty()) << "already linked";

    right->MoveBy(20, 0);
    EXPECT_TRUE(rig.View().FindAutoLinkFromLeft(InstHandle(right)).empty()) << "beyond the proximity";
}

TEST(AutoLink, ConnectorsAreFoundUnderAPointAndLinkedOnlyOnce) {
    LinkRig rig;
    TypedComponent* source = rig.Body(10, 10, ct::kFloat);
    TypedComponent* target = rig.Body(40, 10, ct::kFloat);
    const int out = rig.Output(source);
    PointF a = InstHandle(source).GetConnectorPoint(out, kZoom);
    a.X -= 0.4f * kZoom;
    PointF b = InstHandle(target).GetConnectorPoint(0, kZoom);
    b.X += 0.4f * kZoom;
    InstHandle hit(nullptr);
    int n = 7;
    ASSERT_TRUE(rig.View().HitTestConnectorAt(a, hit, n));
    EXPECT_EQ(hit.Get(), source);
    EXPECT_EQ(n, out);
    EXPECT_FALSE(rig.View().HitTestConnectorAt(PointF(5000, 5000), hit, n));
    EXPECT_EQ(n, -1);

    EXPECT_TRUE(rig.View().CanLinkAt(a, b, false));
    ConnectComponents(*rig.root, source->Out(0), target->In(0));
    EXPECT_FALSE(rig.View().CanLinkAt(a, b, false));
    EXPECT_TRUE(rig.View().CanLinkAt(a, b, true));
    target->SetInputType(0, ct::kBitmap);
    EXPECT_FALSE(rig.View().CanLinkAt(a, b, true));
    EXPECT_FALSE(rig.View().CanLinkAt(a, PointF(5000, 5000), true));
}

TEST(AutoLink, AFreePairSkipsUsedConnectorsOfComponentsWithSeveral) {
    LinkRig rig;
    TypedComponent* single = rig.Add();
    single->AddOutput(ct::kFloat);
    TypedComponent* several = rig.Add();
    several->AddOutput(ct::kInvisible);
    several->AddOutput(ct::kFloat);
    several->AddOutput(ct::kFloat);
    TypedComponent* target = rig.Add();
    target->AddInput(ct::kFloat);
    target->AddInput(ct::kFloat);

    ConnectorPair pair;
    const ConnectorPair used{InstHandle(single), 0, InstHandle(target), 0};
    ASSERT_TRUE(InstHandle(single).FindFreeConnectorPair(InstHandle(target), pair, {used}));
    EXPECT_EQ(pair, (ConnectorPair{InstHandle(single), 0, InstHandle(target), 1})) << "a single output again";
    ASSERT_TRUE(InstHandle(several).FindFreeConnectorPair(InstHandle(target), pair, {}));
    EXPECT_EQ(pair.output, 1) << "the invisible output is skipped";
    ASSERT_TRUE(InstHandle(several).FindFreeConnectorPair(
        InstHandle(target), pair, {ConnectorPair{InstHandle(several), 1, InstHandle(target), 0}}));
    EXPECT_EQ(pair, (ConnectorPair{InstHandle(several), 2, InstHandle(target), 1}));

    ConnectComponents(*rig.root, single->Out(0), target->In(1));
    EXPECT_FALSE(InstHandle(single).FindFreeConnectorPair(InstHandle(target), pair, {used}))
        << "not once the output has a real link";
    EXPECT_FALSE(InstHandle(target).FindFreeConnectorPair(InstHandle(single), pair, {})) << "no outputs";
}

TEST(LinkSelected, RowsLinkInTurnAndAColumnFromOneSource) {
    LinkRig rig;
    const int width = InstHandle(rig.Body(300, 300, ct::kFloat)).GetBodyRect().Width;
    const int step = width + 4;
    {
        TypedComponent* a = rig.Body(10, 10, ct::kFloat);
        TypedComponent* c = rig.Body(10 + 2 * step, 10, ct::kFloat);
        TypedComponent* b = rig.Body(10 + step, 10, ct::kFloat);
        rig.View().SetSelection({InstHandle(c), InstHandle(a), InstHandle(b)});
        EXPECT_EQ(rig.View().LinkSelected(),
                  (std::vector<ConnectorPair>{{InstHandle(a), rig.Output(a), InstHandle(b), 0},
                                              {InstHandle(b), rig.Output(b), InstHandle(c), 0}}));
    }
    for (bool twoOutputs : {false, true}) {
        TypedComponent* source = rig.Body(10, 100, ct::kFloat);
        if (twoOutputs) source->AddOutput(ct::kFloat);
        TypedComponent* upper = rig.Body(10 + step, 100, ct::kFloat);
        TypedComponent* lower = rig.Body(10 + step, 130, ct::kFloat);
        rig.View().SetSelection({InstHandle(lower), InstHandle(upper), InstHandle(source)});
        const int second = rig.Output(source, twoOutputs ? 1 : 0);
        EXPECT_EQ(rig.View().LinkSelected(),
                  (std::vector<ConnectorPair>{{InstHandle(source), rig.Output(source), InstHandle(upper), 0},
                                              {InstHandle(source), second, InstHandle(lower), 0}}))
            << twoOutputs;
    }
}

}  // namespace

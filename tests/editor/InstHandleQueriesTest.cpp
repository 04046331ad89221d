// The handle's queries: connector numbers, the null handle, hit tests, the label rectangle, the
// module rows and the hover texts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/CGOSingleLineText.h"
#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/ConnectorPair.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/AddedConnectors.h"
#include "support/FakeTextMeasurer.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/TestModule.h"

using namespace connector_types;
using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// A component whose texts and type choices are its own.
class TypedComponent : public ScriptedComponent {
public:
    TypedComponent(CSynth* synth, CInstCustom* parent, WORD x = 0, WORD y = 0) : ScriptedComponent(synth, parent) {
        m_x = x;
        m_y = y;
    }
    CString GetCaption() override { return "Caption"; }
    CString GetDescription() override { return "What it does"; }
    // Only input 1 and output 0 accept a new type. With three inputs in front, output 0 has the
    // connector number 3, which is how the tests address it.
    bool CanSetInputType(WORD index) override { return index == 1; }
    bool CanSetOutputType(WORD index) override { return index == 0; }
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index) override {
        return index == 1 ? std::vector<ConnectorTypeId>{kFloat, kInt} : std::vector<ConnectorTypeId>{};
    }
    bool IsSuperseded() override { return superseded; }
    bool IsResizable() override { return resizable; }
    bool superseded = false;
    bool resizable = false;
};

// Builds a component with its synth and parent filled in, passing any further arguments to its
// constructor. The module's contents own the result, so the returned pointer is valid only while
// the component stays in that module. The cast relies on AddComponent returning the object it was
// given.
template <typename T, typename... Args>
T* AddTo(CInstCustom* module, Args&&... args) {
    return static_cast<T*>(module->GetContents().AddComponent(
        std::make_unique<T>(module->GetSynth(), module, std::forward<Args>(args)...)));
}

// True when every query here gives its neutral answer for connector `n`: no type, no links, no
// move either way, empty texts and areas, and 0x80000000 as the colour. GetInputType is not part
// of it and is checked by the caller separately. Since all answers are joined into one, a failure
// names the number but not the query.
bool AllNeutral(const InstHandle& h, int n) {
    return h.GetConnectorType(n) == 0 && h.GetOutputType(n) == 0 && !h.ConnectorHasLinks(n) &&
           !h.CanMoveConnector(n, true) && !h.CanMoveConnector(n, false) && !h.CanChangeConnectorType(n) &&
           h.GetAllowedConnectorTypes(n).empty() && h.GetConnectorName(n).IsEmpty() &&
           h.GetConnectorDescription(n).IsEmpty() && h.GetOutputColour(n, 8) == 0x80000000 &&
           h.GetConnectorPoint(n, 8).Equals(PointF()) && h.GetConnectorRect(n, 8).IsEmptyArea() &&
           h.ConnectorAt(n) == nullptr && !h.IsInputNumber(n) && !h.IsOutputNumber(n);
}

TEST(InstHandleQueries, ConnectorNumbersOutsideTheInputsAndOutputsAreNeutralEverywhere) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* both = AddTo<TypedComponent>(root);
    // Numbers run through the inputs first and then the outputs, so `both` has inputs 0 to 2 and
    // its output at 3. This makes 4 the first number past the end, and 2 for the component with
    // two inputs.
    for (ConnectorTypeId type : {kTrigger, kFloat, kString}) both->AddInput(type);
    both->AddOutput(kInt);
    auto* inputsOnly = AddTo<TypedComponent>(root);
    inputsOnly->AddInput(kFloat);
    inputsOnly->AddInput(kFloat);
    struct Case {
        CInst* component;
        int n;
    };
    const Case invalid[] = {{both, -1}, {both, 4}, {both, 100}, {inputsOnly, -1}, {inputsOnly, 2}, {nullptr, 0}};
    for (const Case& c : invalid) EXPECT_TRUE(AllNeutral(InstHandle(c.component), c.n)) << c.n;
    for (const Case& c : invalid) EXPECT_EQ(InstHandle(c.component).GetInputType(c.n), 0) << c.n;

    const InstHandle h(both);
    EXPECT_EQ(h.GetInputType(2), kString);
    EXPECT_EQ(h.GetInputType(3), 0) << "an output is no input";
    EXPECT_EQ(h.GetOutputType(3), kInt);
    EXPECT_EQ(h.GetOutputType(0), 0) << "an input is no output";
    EXPECT_NE(h.GetOutputColour(3, 8), 0x80000000u);
    EXPECT_EQ(h.GetOutputColour(0, 8), 0x80000000u) << "an input has no output colour";
    EXPECT_TRUE(h.CanChangeConnectorType(1));
    EXPECT_FALSE(h.CanChangeConnectorType(0));
    // Number 3 less the three inputs is output 0, the one output whose type may change.
    EXPECT_TRUE(h.CanChangeConnectorType(3));
    EXPECT_EQ(h.GetAllowedConnectorTypes(1), (std::vector<ConnectorTypeId>{kFloat, kInt}));
    EXPECT_TRUE(h.GetAllowedConnectorTypes(0).empty());
    // The last of two inputs can move one way only: `true` is accepted and `false` refused.
    EXPECT_FALSE(InstHandle(inputsOnly).CanMoveConnector(1, false));
    EXPECT_TRUE(InstHandle(inputsOnly).CanMoveConnector(1, true));

    // Out(0) counts among the outputs alone, while the handle calls the same connector number 3.
    // The checks that follow use the handle's number.
    ConnectComponents(*root, both->Out(0), inputsOnly->In(1));
    EXPECT_TRUE(InstHandle(inputsOnly).InputHasLinks(1));
    EXPECT_FALSE(InstHandle(inputsOnly).InputHasLinks(0));
    // InputHasLinks answers for inputs alone, so the linked output gives false here although
    // ConnectorHasLinks finds the link under the same number.
    EXPECT_FALSE(h.InputHasLinks(3)) << "the linked output is no input";
    EXPECT_TRUE(h.ConnectorHasLinks(3));
}

TEST(InstHandleQueries, TheNullHandleAnswersNeutralValues) {
    const InstHandle none(nullptr);
    // The neutral zoom is 8 and not 0, so code that scales by the zoom of a null handle still gets
    // a usable factor.
    EXPECT_EQ(none.GetZoom(), 8.0f);
    EXPECT_TRUE(none.IsPanelEditModeOff());
    EXPECT_EQ(none.GetTypeId(), 0);
    EXPECT_TRUE(none.GetLabel().IsEmpty());
    EXPECT_TRUE(none.GetEditLabel().IsEmpty());
    EXPECT_TRUE(none.GetDescription().IsEmpty());
    EXPECT_TRUE(none.GetPathText().IsEmpty());
    EXPECT_TRUE(none.GetTooltipText().IsEmpty());
    EXPECT_TRUE(none.GetBodyRectScaled(8).IsEmptyArea());
    EXPECT_TRUE(none.GetPanelAreaScaled(8).IsEmptyArea());
    EXPECT_TRUE(none.GetPanelRectScaled(8).IsEmptyArea());
    // No Graphics is given either; the null handle has to answer before any text is measured.
    EXPECT_TRUE(none.GetLabelRect(nullptr, 8).IsEmptyArea());
    EXPECT_EQ(none.GetBodyRect().Width, 0);
    EXPECT_TRUE(none.GetPanelOffset(8).Equals(PointF()));
    EXPECT_EQ(none.GetViewOffset().X, 0);
    EXPECT_EQ(none.HitTestConnector(PointF(0, 0), 8), -1);
    EXPECT_EQ(none.HitTest(PointF(0, 0), 8), nullptr);
    EXPECT_FALSE(none.HitFrontPanel(PointF(0, 0), 8));
    EXPECT_FALSE(none.HitLabel(nullptr, PointF(0, 0), 8));
    EXPECT_FALSE(none.HitPropertiesButton(PointF(0, 0), 8));
    EXPECT_FALSE(none.HitResizeCorner(PointF(0, 0), 8));
    EXPECT_FALSE(none.TakesMouseInEditor());
    EXPECT_FALSE(none.IsWirelessOut());
    EXPECT_FALSE(none.HasOutwardWirelessOut());
    EXPECT_FALSE(none.IsFrontPanelShown());
    EXPECT_FALSE(none.IsPropertiesPanelShown());
    EXPECT_FALSE(none.TestPanelFlags(0xff));
    EXPECT_FALSE(none.CanCreatePlugin());
    EXPECT_TRUE(none.GetFrontPanelGui().IsEmpty());
    EXPECT_TRUE(none.GetPropertiesPanelWirelessOut().IsEmpty());
    EXPECT_TRUE(none.GetParent().IsEmpty());
    // These commands return nothing, so the test only requires that they can be called on a null
    // handle.
    none.SetLabel("nothing");
    none.MoveBy(1, 1);
}

TEST(InstHandleQueries, FindInstHandleGivesTheFirstPositionOfTheComponent) {
    CSynth synth;
    CInst* a = AddTo<TypedComponent>(synth.GetRootModule());
    CInst* b = AddTo<TypedComponent>(synth.GetRootModule());
    // `a` is listed twice, at 1 and 2, to show that the search stops at the first match. A
    // component that is not listed and an empty list both give -1.
    const std::vector<InstHandle> handles{InstHandle(b), InstHandle(a), InstHandle(a)};
    EXPECT_EQ(FindInstHandle(a, handles), 1);
    EXPECT_EQ(FindInstHandle(b, handles), 0);
    EXPECT_EQ(FindInstHandle(synth.GetRootModule(), handles), -1);
    EXPECT_EQ(FindInstHandle(a, {}), -1);
}

// --- Hit tests

class ConnectorHitTest : public ::testing::Test {
protected:
    // Offsets are relative to the component, which stands at (10, 20): an offset of (6, 2) puts
    // both outputs at (16, 22). The connectors overlap on purpose, so that the order of the search
    // decides which one is hit.
    ConnectorHitTest() {
        component = AddTo<TypedComponent>(synth.GetRootModule(), WORD(10), WORD(20));
        component->AddInput(kFloat);  // 0 at (10, 22)
        component->AddInput(kFloat);  // 1 at (10, 23): overlaps 0
        component->AddOutput(kInvisible);  // 2 at (16, 22)
        component->AddOutput(kInt);  // 3 at (16, 22): behind the invisible one
        component->In(0).SetOffset(0, 2);
        component->In(1).SetOffset(0, 3);
        component->Out(0).SetOffset(6, 2);
        component->Out(1).SetOffset(6, 2);
    }
    // Takes the point in unscaled units and multiplies it by the zoom, so the tests can use the
    // same coordinates as the connector positions.
    int At(float x, float y) const { return InstHandle(component).HitTestConnector(PointF(x * kZoom, y * kZoom), kZoom); }
    static constexpr float kZoom = 4;
    CSynth synth;
    TypedComponent* component = nullptr;
};

TEST_F(ConnectorHitTest, TheBoxAroundAConnectorIncludesItsLeftAndTopEdgesOnly) {
    // The box reaches one unit from the connector to each side. Around (10, 22) it spans 9 to 11
    // across and 21 to 23 down, with 9 and 21 inside and 11 and 23 outside.
    EXPECT_EQ(At(9, 21), 0) << "left and top edge";
    EXPECT_EQ(At(10.99f, 21), 0);
    EXPECT_EQ(At(11, 21.5f), -1) << "right edge";
    EXPECT_EQ(At(8.99f, 21.5f), -1);
    EXPECT_EQ(At(9.5f, 20.99f), -1);
    EXPECT_EQ(At(10, 23.5f), 1) << "only connector 1 reaches below 23";
    EXPECT_EQ(At(10, 23.99f), 1);
    EXPECT_EQ(At(10, 24), -1) << "bottom edge";
    // The rectangle is the same box in scaled units: at zoom 4 it starts at (36, 84) and is 8 wide
    // and high.
    const RectF rect = InstHandle(component).GetConnectorRect(0, kZoom);
    EXPECT_TRUE(rect.Equals(RectF(9 * kZoom, 21 * kZoom, 2 * kZoom, 2 * kZoom)));
}

TEST_F(ConnectorHitTest, OverlappingConnectorsGiveTheLowerNumberAndAnInvisibleOneHidesWhatLiesBehind) {
    EXPECT_EQ(At(10, 22.5f), 0) << "both inputs contain the point";
    // The search ends at the invisible connector with -1 and does not go on to connector 3 at the
    // same point. Anyone who makes it skip invisible connectors changes what can be clicked.
    EXPECT_EQ(At(16, 22), -1) << "the invisible output comes first";
    EXPECT_EQ(InstHandle(component).GetConnectorType(3), kInt);
    component->Out(0).SetType(kInt);
    EXPECT_EQ(At(16, 22), 2);
    // (40, 88) is the centre of connector 0 at zoom 4, so the point would hit if the zoom were not
    // zero.
    EXPECT_EQ(InstHandle(component).HitTestConnector(PointF(40, 88), 0), -1) << "no zoom";
}

TEST(InstHandleHitTest, PropertiesButtonAndResizeCornerSquares) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* module = AddTo<TestModule>(root);
    const InstHandle handle(module);
    module->EnsurePropertiesPanel();
    ASSERT_TRUE(handle.HasPropertiesGui());
    const float z = 8;
    const RectF body = handle.GetBodyRectScaled(z);
    // The button begins three units left of the body's right edge, so a narrower body would not
    // contain it.
    ASSERT_GT(body.Width, 3 * z);
    const float r = body.GetRight(), b = body.GetBottom();
    struct Case {
        PointF p;
        bool inside;
    };
    // The button is a square of two units, ending one unit before the right edge and flush with
    // the bottom. Its left and top edges belong to it, its right and bottom edges do not, so each
    // excluded point lies on or just beyond one side.
    const Case button[] = {
        {{r - 3 * z, b - 2 * z}, true},  {{r - z - 0.01f, b - 0.01f}, true}, {{r - z, b - z}, false},
        {{r - 2 * z, b}, false},         {{r - 3 * z - 0.01f, b - z}, false}, {{r - 2 * z, b - 2 * z - 0.01f}, false},
    };
    for (const Case& c : button) EXPECT_EQ(handle.HitPropertiesButton(c.p, z), c.inside) << c.p.X << ", " << c.p.Y;

    auto* sized = AddTo<TypedComponent>(root, WORD(30), WORD(30));
    const InstHandle resizable(sized);
    const RectF sizedBody = resizable.GetBodyRectScaled(z);
    const float sr = sizedBody.GetRight(), sb = sizedBody.GetBottom();
    // The body's corner lies inside the square, so only the missing permission to resize makes
    // this a miss.
    EXPECT_FALSE(resizable.HitResizeCorner(PointF(sr, sb), z)) << "not resizable";
    sized->resizable = true;
    // The corner square reaches one unit into the body, and at this zoom 1 pixel past it, so it
    // can be caught slightly outside the edge. Left and top edges count as inside here too.
    const Case corner[] = {
        {{sr - z, sb - z}, true}, {{sr + 0.99f, sb + 0.99f}, true}, {{sr + 1, sb}, false},
        {{sr, sb + 1}, false},    {{sr - z - 0.01f, sb}, false},    {{sr, sb - z - 0.01f}, false},
    };
    for (const Case& c : corner) EXPECT_EQ(resizable.HitResizeCorner(c.p, z), c.inside) << c.p.X << ", " << c.p.Y;
}

TEST(InstHandleHitTest, ThePanelQueriesAnswerFalseInThePluginRunMode) {
    CSynth synth;
    auto* module = AddTo<TestModule>(synth.GetRootModule());
    module->EnsurePropertiesPanel();
    module->SetLabel("named");
    const InstHandle handle(module);
    const float z = 8;
    const RectF body = handle.GetBodyRectScaled(z);
    // The centre of the button square, far enough from its edges for the result to depend on
    // nothing but the run mode.
    const PointF button(body.GetRight() - 2 * z, body.GetBottom() - z);
    // A bitmap of one pixel is enough, as it only supplies a Graphics to measure text with and
    // nothing is drawn.
    Gdiplus::Bitmap bitmap(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&bitmap);
    const RectF label = handle.GetLabelRect(&graphics, z);
    const PointF onLabel(label.X + label.Width / 2, label.Y + label.Height / 2);
    // These hits must succeed before the run mode changes; otherwise the misses below would prove
    // nothing.
    ASSERT_TRUE(handle.HitPropertiesButton(button, z));
    ASSERT_TRUE(handle.HitLabel(&graphics, onLabel, z));
    const qm::test::ScopedRunMode plugin(kPluginRunMode);
    EXPECT_FALSE(handle.HitPropertiesButton(button, z));
    EXPECT_FALSE(handle.HitLabel(&graphics, onLabel, z));
    EXPECT_FALSE(handle.HitFrontPanel(PointF(body.X + z, body.Y + z), z));
    EXPECT_TRUE(handle.GetLabelRect(&graphics, z).Equals(label)) << "geometry is the same in every run mode";
}

// --- The label rectangle

int g_labelMeasures = 0;

// "Dummy" is 8 pixels high; every text 8 pixels per character wide; measures of anything but
// "Dummy" counted.
Gdiplus::SizeF CountingMeasure(Gdiplus::Graphics*, const CString& text, int, float) {
    if (text != "Dummy") ++g_labelMeasures;
    // One unit per character, which the label code turns into 8 pixels at this zoom: "abc" gives 3
    // here and 24 in the test.
    return Gdiplus::SizeF(float(text.GetLength()), 1);
}

TEST(InstHandleLabelRect, TheRectangleFollowsTheLabelAreaAndTheMeasuredText) {
    CSynth synth;
    auto* component = AddTo<TypedComponent>(synth.GetRootModule(), WORD(10), WORD(20));
    const InstHandle handle(component);
    const RectF area = component->GetLabelRect(10, 20);
    const float z = 4, H = 8, areaWidth = area.Width * z;
    // The measure function is shared by every single-line text, so the former one is kept and put
    // back at the end.
    const TextMeasureFunction previous = CGOSingleLineText::SetMeasureFunction(&CountingMeasure);
    struct Case {
        const char* label;
        float x;
        float width;
    };
    const float W3 = 24, W8 = 64;  // three and eight characters
    // An empty label keeps the label area's position and width. Any other text gets 0.6 H of
    // padding, so eight characters are 4.8 + 64 = 68.8 wide. A text wider than the area moves left
    // by half of the excess, which keeps it centred; a narrower one starts where the area starts.
    const Case cases[] = {
        {"", area.X * z, areaWidth},
        {"abc", area.X * z + (W3 > areaWidth ? -(W3 - areaWidth) / 2 : 0), 0.6f * H + W3},
        {"abcdefgh", area.X * z - (W8 - areaWidth) / 2, 0.6f * H + W8},
    };
    // Makes sure the longest case really is wider than the area, as its expected position assumes.
    ASSERT_GT(W8, areaWidth);
    for (const Case& c : cases) {
        component->SetLabel(c.label);
        const RectF rect = handle.GetLabelRect(nullptr, z);
        EXPECT_FLOAT_EQ(rect.X, c.x) << c.label;
        EXPECT_FLOAT_EQ(rect.Y, area.Y * z - 0.3f * H) << c.label;
        EXPECT_FLOAT_EQ(rect.Width, c.width) << c.label;
        EXPECT_FLOAT_EQ(rect.Height, 1.4f * H) << c.label;
    }
    // At 8 pixels per character the text is 800000 wide. The counter is reset first, so it covers
    // this label alone and would show a measurement repeated for parts of the text.
    component->SetLabel(CString('x', 100000));
    g_labelMeasures = 0;
    EXPECT_FLOAT_EQ(handle.GetLabelRect(nullptr, z).Width, 0.6f * H + 800000);
    EXPECT_EQ(g_labelMeasures, 1) << "a long label is measured once";
    CGOSingleLineText::SetMeasureFunction(previous);
}

// --- Module rows

// The label is hit inside its measured rectangle: a long label reaches out beyond the body on
// both sides, and a point just outside the rectangle misses.
TEST(InstHandleLabelRect, TheLabelIsHitInsideItsMeasuredRectangleOnly) {
    CSynth synth;
    auto* module = AddTo<TestModule>(synth.GetRootModule());
    module->SetLabel("a label much wider than the module it names");
    const InstHandle handle(module);
    const float z = 8;
    Gdiplus::Bitmap bitmap(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&bitmap);
    const RectF label = handle.GetLabelRect(&graphics, z);
    const RectF body = handle.GetBodyRectScaled(z);
    ASSERT_LT(label.X, body.X) << "the text is wider than the body";
    // The probes are derived from the measured rectangle and not from fixed numbers, so the test
    // holds for whatever font the platform measures with.
    const float midY = label.Y + label.Height / 2;
    struct Case {
        PointF p;
        bool inside;
    };
    const Case cases[] = {
        {{label.X + 0.5f, midY}, true},
        {{label.GetRight() - 0.5f, midY}, true},
        {{label.X + label.Width / 2, label.Y}, true},
        {{label.X - 0.5f, midY}, false},
        {{label.GetRight() + 0.5f, midY}, false},
        {{label.X + label.Width / 2, label.Y - 0.5f}, false},
        {{label.X + label.Width / 2, label.GetBottom() + 0.5f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(handle.HitLabel(&graphics, c.p, z), c.inside) << c.p.X << ", " << c.p.Y;
}

TEST(InstHandleModuleRows, ThePluginOfferNeedsOneInputAndOneOutputOfMonoStreamOrMidi) {
    CSynth synth;
    struct Case {
        std::vector<ConnectorTypeId> inputs, outputs;
        bool offer;
    };
    // Any pairing of the three types will do, and they need not match: midi in with mono and
    // stream out is accepted. One float input, or a side left empty, withdraws the offer.
    const Case cases[] = {
        {{kMono}, {kStream}, true}, {{kMidi}, {kMono, kStream}, true}, {{kStream}, {kMidi}, true},
        {{kFloat}, {kMono}, false}, {{kMono}, {}, false},              {{}, {kMono}, false},
    };
    for (const Case& c : cases) {
        auto* module = AddTo<AddedConnectors<TestModule>>(synth.GetRootModule());
        for (ConnectorTypeId type : c.inputs) module->AddIn(type);
        for (ConnectorTypeId type : c.outputs) module->AddOut(type);
        EXPECT_EQ(InstHandle(module).CanCreatePlugin(), c.offer) << c.inputs.size() << " in, " << c.outputs.size() << " out";
    }
    // The connectors alone would qualify, so the refusal comes from the component not being a
    // module.
    auto* plain = AddTo<AddedConnectors<TypedComponent>>(synth.GetRootModule());
    plain->AddIn(kMono);
    plain->AddOut(kMono);
    EXPECT_FALSE(InstHandle(plain).CanCreatePlugin()) << "no module";
}

TEST(InstHandleModuleRows, PanelPartsAreHandedOutOnlyWhileTheirPanelIsOn) {
    CSynth synth;
    auto* module = AddTo<TestModule>(synth.GetRootModule());
    const InstHandle handle(module);
    EXPECT_TRUE(handle.GetFrontPanelGui().IsEmpty());
    EXPECT_FALSE(handle.IsFrontPanelShown());
    module->EnsureFrontPanel();
    ASSERT_NE(module->EnabledAutoFrontPanel(), nullptr);
    EXPECT_TRUE(handle.IsFrontPanelShown());
    // The part numbers are fixed: 0 and 1 are the front and properties panels, 2 and 3 the front
    // panel's wireless input and output, and 4 the properties panel's output.
    EXPECT_EQ(handle.GetFrontPanelGui().Get(), module->GetAutoPanelPart(0));
    EXPECT_EQ(handle.GetFrontPanelWirelessIn().Get(), module->GetAutoPanelPart(2));
    EXPECT_EQ(handle.GetFrontPanelWirelessOut().Get(), module->GetAutoPanelPart(3));
    EXPECT_TRUE(handle.GetFrontPanelWirelessOut().IsWirelessOut());
    EXPECT_TRUE(handle.GetPropertiesPanelGui().IsEmpty());
    EXPECT_FALSE(handle.IsPropertiesPanelShown());
    module->EnsurePropertiesPanel();
    EXPECT_TRUE(handle.IsPropertiesPanelShown());
    EXPECT_EQ(handle.GetPropertiesPanelGui().Get(), module->GetAutoPanelPart(1));
    EXPECT_EQ(handle.GetPropertiesPanelWirelessOut().Get(), module->GetAutoPanelPart(4));
    module->DisableFrontPanel();
    EXPECT_TRUE(handle.GetFrontPanelGui().IsEmpty()) << "switched off";
    EXPECT_FALSE(handle.IsFrontPanelShown());
    EXPECT_FALSE(handle.HasOutwardWirelessOut());
    // 16 at zoom 8 is an offset of two units across. It is still given with the front panel
    // switched off, whereas a component that is no module has none.
    EXPECT_TRUE(handle.GetPanelOffset(8).Equals(PointF(16, 0)));
    auto* plain = AddTo<TypedComponent>(synth.GetRootModule());
    EXPECT_TRUE(InstHandle(plain).GetPanelOffset(8).Equals(PointF()));
    EXPECT_TRUE(InstHandle(plain).GetFrontPanelGui().IsEmpty());
    // Module questions to a component that is no module: neutral answers.
    const InstHandle notModule(plain);
    EXPECT_EQ(notModule.GetZoom(), 8.0f);
    EXPECT_TRUE(notModule.IsPanelEditModeOff());
    EXPECT_FALSE(notModule.TestPanelFlags(0xff));
    EXPECT_FALSE(notModule.IsFrontPanelShown());
    EXPECT_FALSE(notModule.HasOutwardWirelessOut());
    EXPECT_TRUE(notModule.GetViewOffset().Equals(Gdiplus::Point()));
    EXPECT_TRUE(notModule.GetPanelRectScaled(8).IsEmptyArea());
    // Here a plain component differs from the null handle: its panel area is its whole body and
    // not an empty rectangle.
    EXPECT_TRUE(notModule.GetPanelAreaScaled(8).Equals(notModule.GetBodyRectScaled(8)));
}

// --- Texts

TEST(InstHandleTexts, ThePathRunsFromTheRootWithUnnamedModulesAsNoname) {
    CSynth synth;
    auto* outer = AddTo<TestModule>(synth.GetRootModule());
    outer->SetLabel("Mod");
    auto* inner = AddTo<TestModule>(outer);
    auto* component = AddTo<TypedComponent>(inner);
    component->SetLabel("Comp");
    // The root takes part in the path like any other module, so without a label it appears as the
    // first [noname]. The component's own label comes last.
    EXPECT_EQ(InstHandle(component).GetPathText(), CString("[noname]\\Mod\\[noname]\\Comp"));
    inner->SetLabel("In");
    EXPECT_EQ(InstHandle(component).GetPathText(), CString("[noname]\\Mod\\In\\Comp"));
    EXPECT_EQ(InstHandle(outer).GetPathText(), CString("[noname]\\Mod"));
    synth.GetRootModule()->SetLabel("Top");
    // For the root the path is its own label alone, with no separator.
    EXPECT_EQ(InstHandle(synth.GetRootModule()).GetPathText(), CString("Top"));
}

// The tests compare these texts whole, so a change in wording, spelling or line breaks has to be
// made here as well.
const char kModuleText[] =
    "Module component - these are built from low-level primitives and other modules. Double-click to go inside";
const char kSupersededText[] =
    "SUPERCEDED\nThis component is either no longer supported or has been replaced by an updated version.";
// Begins with a line break because it is appended directly to the module text.
const char kErrorText[] =
    "\nWARNING: module contains one or more errors. Navigate inside and look for any Ruby components with errors, "
    "infinite loops (dotted red links) or sub modules which themselves show an error";

TEST(InstHandleTexts, TooltipTexts) {
    CSynth synth;
    auto* component = AddTo<TypedComponent>(synth.GetRootModule());
    const InstHandle handle(component);
    EXPECT_EQ(handle.GetDescription(), CString("What it does"));
    EXPECT_EQ(handle.GetTooltipText(), CString("Caption\nWhat it does"));
    component->superseded = true;
    // The notice takes the place of the component's description, while the caption stays in front
    // of it.
    EXPECT_EQ(handle.GetTooltipText(), CString("Caption\n") + kSupersededText);

    auto* module = AddTo<TestModule>(synth.GetRootModule());
    const InstHandle mod(module);
    const CString caption = module->GetCaption();
    const CString description = module->GetDescription();
    // The expected text has no trailing line break when the type has no description.
    EXPECT_EQ(mod.GetTooltipText(), description.IsEmpty() ? caption : caption + "\n" + description)
        << "an empty module keeps its type's texts";
    module->SetLabel("Filter");
    // The module now holds a component, so it gets the general module text, and its label stands
    // where the caption was.
    AddTo<TypedComponent>(module);
    EXPECT_EQ(mod.GetTooltipText(), CString("Filter\n") + kModuleText);
    module->MarkErrorInside();
    EXPECT_EQ(mod.GetTooltipText(), CString("Filter\n") + kModuleText + kErrorText);
    // Cleared so that the error warning cannot be part of the text expected with the help
    // component.
    module->ClearErrorInside();

    CInst* help = module->GetContents().AddComponent(CreateComponent(170, &synth, module, 0, 0));
    ASSERT_NE(help, nullptr);
    // Confirms that the module recognises this type as its help component. The cast to void*
    // compares plain addresses, whatever the two pointer types are.
    ASSERT_EQ(module->FindHelpComponent(), static_cast<void*>(help));
    const CString helpText = module->GetHelpText();
    EXPECT_EQ(mod.GetTooltipText(), helpText) << "the help component's text replaces caption and description";
}

// --- Connector pairs

TEST(ConnectorPairTest, EqualityNeedsAllFourFieldsAndTheEndsGiveTheirPoints) {
    CSynth synth;
    auto* a = AddTo<TypedComponent>(synth.GetRootModule(), WORD(4), WORD(6));
    auto* b = AddTo<TypedComponent>(synth.GetRootModule());
    a->AddOutput(kFloat);
    a->Out(0).SetOffset(2, 1);
    b->AddInput(kFloat);
    const ConnectorPair none;
    EXPECT_TRUE(none.source.IsEmpty());
    EXPECT_TRUE(none.target.IsEmpty());
    EXPECT_EQ(none.output, -1);
    EXPECT_EQ(none.input, -1);
    // Output and input are counted separately here, each from 0, and are not the handle's running
    // connector numbers.
    const ConnectorPair pair(InstHandle(a), 0, InstHandle(b), 0);
    EXPECT_EQ(pair, ConnectorPair(InstHandle(a), 0, InstHandle(b), 0));
    // Each of the four pairs differs from `pair` in exactly one field. Output 1 and input 1 do not
    // exist on these components, which is fine because comparing looks only at the stored values.
    EXPECT_FALSE(pair == ConnectorPair(InstHandle(b), 0, InstHandle(b), 0));
    EXPECT_FALSE(pair == ConnectorPair(InstHandle(a), 1, InstHandle(b), 0));
    EXPECT_FALSE(pair == ConnectorPair(InstHandle(a), 0, InstHandle(a), 0));
    EXPECT_FALSE(pair == ConnectorPair(InstHandle(a), 0, InstHandle(b), 1));
    // The component at (4, 6) plus the output's offset (2, 1) gives (6, 7), which is (48, 56) at
    // zoom 8.
    EXPECT_TRUE(pair.GetFirstPoint(8).Equals(PointF(48, 56)));
    EXPECT_TRUE(pair.GetSecondPoint(8).Equals(InstHandle(b).GetConnectorPoint(0, 8)));
    EXPECT_TRUE(none.GetFirstPoint(8).Equals(PointF()));
}

}  // namespace

// The order of the editor's left press rules on a component whose inner area covers its body: its
// connectors and the links over it are grabbed first, and only then does the component itself get
// the press; a module's front panel being laid out comes after its connectors too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HitRecord.h"
#include "core/MouseMessage.h"
#include "support/EditingWindowRig.h"
#include "support/PanelGestureRig.h"

namespace {

using Gdiplus::PointF;
using State = CSchematicWnd::InteractionState;

// Its inner area is its whole body; it keeps the codes of the mouse messages it is given.
class InnerAreaComponent : public qm::test::EditableComponent {
public:
    using EditableComponent::EditableComponent;
    HitRecord* HitTest(float x, float y) override {
        const Gdiplus::RectF body = GetBodyRect(1);
        return x >= 0 && y >= 0 && x < body.Width && y < body.Height ? &m_record : nullptr;
    }
    void HandleMouse(MouseMessage* message) override { codes.push_back(message->code); }
    std::vector<std::int32_t> codes;

private:
    HitRecord m_record{0, CString()};
};

POINT OnOutput(CInst* c, int output = 0) {
    const PointF p = InstHandle(c).GetConnectorPoint(int(c->GetInputCount()) + output, 8);
    return POINT{LONG(p.X - 0.4f * 8), LONG(p.Y)};
}
POINT OnInput(CInst* c, int input) {
    const PointF p = InstHandle(c).GetConnectorPoint(input, 8);
    return POINT{LONG(p.X + 0.4f * 8), LONG(p.Y)};
}

// H lies between A and C; the link from A's output to C's first input runs straight across H's
// body, and D's output feeds H's first input.
class PressRulesTest : public qm::test::EditingWindowRig {
protected:
    void SetUp() override {
        EditingWindowRig::SetUp();
        h = static_cast<InnerAreaComponent*>(
            Root().GetContents().AddComponent(std::make_unique<InnerAreaComponent>(&synth, &Root(), kPinsType)));
        h->MoveBy(16, 8);
        a = Add(2, 0);
        c = Add(34, 0);
        d = Add(2, 20);
        const Gdiplus::RectF body = h->GetBodyRect(8);
        // A's output at the height of H's body's middle, so the link crosses it level.
        const float lift = (body.Y + body.Height / 2 - InstHandle(a).GetConnectorPoint(OutputOf(a), 8).Y) / 8;
        a->MoveBy(0, std::int16_t(std::lround(lift)));
        c->MoveBy(0, std::int16_t(std::lround(lift)));
        for (CInst* component : std::vector<CInst*>{h, a, c, d}) {
            for (std::size_t i = 0; i < component->GetInputCount(); ++i) component->SetInputType(WORD(i), connector_types::kFloat);
            for (std::size_t o = 0; o < component->GetOutputCount(); ++o) component->SetOutputType(WORD(o), connector_types::kFloat);
        }
        ConnectComponents(Root(), a->Out(0), c->In(0));
        ConnectComponents(Root(), d->Out(0), h->In(0));
    }
    void TearDown() override {
        Send(WM_LBUTTONUP, {399, 299});
        EditingWindowRig::TearDown();
    }
public:
    static int OutputOf(CInst* component) { return int(component->GetInputCount()); }
    // Where the A-to-C link crosses H: between its inputs and outputs, level with A's output.
    POINT OnLinkOverH() const {
        const Gdiplus::RectF body = h->GetBodyRect(8);
        const PointF from = InstHandle(a).GetConnectorPoint(OutputOf(a), 8);
        return POINT{LONG(body.X + body.Width / 2), LONG(from.Y)};
    }

    InnerAreaComponent* h = nullptr;
    qm::test::EditableComponent* a = nullptr;
    qm::test::EditableComponent* c = nullptr;
    qm::test::EditableComponent* d = nullptr;
};

TEST_F(PressRulesTest, ConnectorsAndLinksOverTheInnerAreaAreGrabbedBeforeTheComponentTakesThePress) {
    InstHandle hit(nullptr);
    ASSERT_TRUE(window.GetModifier().HitTestComponent(PointF(float(OnLinkOverH().x), float(OnLinkOverH().y)), hit));
    ASSERT_EQ(hit.Get(), h) << "the link's crossing lies on H's body";
    const struct Case {
        const char* what;
        bool selectH;
        POINT (*at)(const PressRulesTest&);
        State state;
        bool hGetsThePress;
    } cases[] = {
        {"H's output starts a link", false, [](const PressRulesTest& t) { return OnOutput(t.h); }, State::kLinkDrag, false},
        {"H's linked input picks up its link", false, [](const PressRulesTest& t) { return OnInput(t.h, 0); }, State::kLinkDrag, false},
        {"an input without links is H's", false, [](const PressRulesTest& t) { return OnInput(t.h, 2); }, State::kIdle, true},
        {"a link over H, unselected, is bent", false, [](const PressRulesTest& t) { return t.OnLinkOverH(); }, State::kBendDrag, false},
        {"over a selected H the link is not grabbed", true, [](const PressRulesTest& t) { return t.OnLinkOverH(); }, State::kIdle, true},
        {"H's output of a selected H starts a link", true, [](const PressRulesTest& t) { return OnOutput(t.h); }, State::kLinkDrag, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        h->codes.clear();
        Select(k.selectH ? std::vector<CInst*>{h} : std::vector<CInst*>{});
        const POINT at = k.at(*this);
        Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
        EXPECT_EQ(window.GetInteractionState(), k.state);
        EXPECT_EQ(h->codes, k.hGetsThePress ? std::vector<std::int32_t>{MouseMessage::LeftDown} : std::vector<std::int32_t>{});
        Send(WM_LBUTTONUP, at);
        EXPECT_EQ(window.GetInteractionState(), State::kIdle);
        recorded.clear();
    }
    EXPECT_EQ(window.GetModifier().GetSelection().size(), 1u) << "the inner area's presses selected nothing";
}

// A connector of another component lying under a module's front panel in layout.
class PanelPressRulesTest : public qm::test::PanelGestureRig {};

TEST_F(PanelPressRulesTest, AConnectorUnderAPanelInLayoutStartsALinkAndElsewhereThePanelTakesThePress) {
    ScriptedComponent* under = AddTo(*shown, 0, 0);
    const Gdiplus::RectF client = Client();
    // Its output inside the client area, off the panel's items.
    const PointF output = InstHandle(under).GetConnectorPoint(int(under->GetInputCount()), kZoom);
    under->MoveBy(std::int16_t(std::lround((client.X + client.Width - 4 * kZoom - output.X) / kZoom)),
                  std::int16_t(std::lround((client.GetBottom() - 4 * kZoom - output.Y) / kZoom)));
    const PointF moved = InstHandle(under).GetConnectorPoint(int(under->GetInputCount()), kZoom);
    const POINT onOutput{LONG(moved.X - 0.4f * kZoom), LONG(moved.Y)};
    ASSERT_TRUE(Panel().HitClientArea(PointF(float(onOutput.x), float(onOutput.y)), kZoom));
    InstHandle hit(nullptr);
    ASSERT_TRUE(window.GetModifier().HitTestComponent(PointF(float(onOutput.x), float(onOutput.y)), hit));
    ASSERT_EQ(hit.Get(), module) << "the selected module is hit first";

    Press(onOutput);
    EXPECT_EQ(window.GetInteractionState(), State::kLinkDrag);
    Release(onOutput);
    const POINT beside{onOutput.x - LONG(3 * kZoom), onOutput.y};
    Press(beside);
    EXPECT_EQ(window.GetInteractionState(), State::kPanelRubberBand) << "off the connector the panel takes it";
    Release(beside);
}

}  // namespace

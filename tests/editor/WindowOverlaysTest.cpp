// The window's overlays over the selection: one chosen by the interaction state (a link drag, a
// bend, a band or a panel band draws its own, any other state the first hover mark that applies:
// the connector's, the link's, the name's), and the automatic-link proposals drawn last.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/AutoLinking.h"
#include "editor/ConnectorPair.h"
#include "editor/NameRenaming.h"
#include "editor/ValueReadouts.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/EditingWindowRig.h"

namespace {

using State = CSchematicWnd::InteractionState;

// A on the left feeds B on the right, the link level; C above and D below the link's middle, the
// proposal from C to D crossing it; E elsewhere, its output hovered.
class WindowOverlaysTest : public qm::test::EditingWindowRig {
protected:
    void SetUp() override {
        EditingWindowRig::SetUp();
        a = Add(2, 14);
        b = Add(34, 14);
        c = Add(14, 2, "C");
        d = Add(22, 26);
        e = Add(2, 28);
        ConnectComponents(Root(), a->Out(0), b->In(0));
    }
    // The overlays as drawn on a clear picture.
    std::vector<Gdiplus::ARGB> Drawn(const std::function<void(Gdiplus::Graphics*)>& draw) {
        Gdiplus::Bitmap picture(400, 300, Gdiplus::PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics graphics(&picture);
            graphics.Clear(Gdiplus::Color(0));
            draw(&graphics);
        }
        std::vector<Gdiplus::ARGB> pixels;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                Gdiplus::Color colour;
                picture.GetPixel(x, y, &colour);
                pixels.push_back(colour.GetValue());
            }
        return pixels;
    }
    std::vector<Gdiplus::ARGB> Overlays() {
        return Drawn([&](Gdiplus::Graphics* g) { window.DrawOverlays(g); });
    }
    static bool Overlap(const std::vector<Gdiplus::ARGB>& p, const std::vector<Gdiplus::ARGB>& q) {
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i] && q[i]) return true;
        return false;
    }
    static bool Empty(const std::vector<Gdiplus::ARGB>& p) {
        for (Gdiplus::ARGB pixel : p)
            if (pixel) return false;
        return true;
    }
    void HoverLink() {
        window.GetReadouts().SetHoveredLink(window.GetModifier().GetShownModuleLinks().front());
        window.GetReadouts().SetLinkHover(true, 1.0f);
    }
    void Propose() { window.GetAutoLinking().SetProposals({ConnectorPair{InstHandle(c), int(c->GetInputCount()), InstHandle(d), 0}}); }
    void HoverOutputOfE() {
        const Gdiplus::PointF p = InstHandle(e).GetConnectorPoint(int(e->GetInputCount()), kZoom);
        Send(WM_MOUSEMOVE, POINT{LONG(p.X - 0.4f * kZoom), LONG(p.Y)});
        ASSERT_TRUE(window.GetReadouts().IsConnectorHovered());
        window.GetReadouts().SetConnectorHover(true, 0.1f);
    }
    void MarkNameOfC() {
        // -1: the component's own label.
        window.GetRenaming().SetTarget(InstHandle(c), -1);
        window.GetRenaming().SetMarked(true);
    }

    qm::test::EditableComponent *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

TEST_F(WindowOverlaysTest, TheProposalsAreDrawnLastOverTheStatesOneOverlay) {
    HoverLink();
    Propose();
    const auto link = Drawn([&](Gdiplus::Graphics* g) { window.GetReadouts().DrawLinkHoverOverlay(g); });
    const auto proposal = Drawn([&](Gdiplus::Graphics* g) { window.GetAutoLinking().Draw(g); });
    ASSERT_TRUE(Overlap(link, proposal)) << "the proposal crosses the hovered link";
    const auto proposalFirst = Drawn([&](Gdiplus::Graphics* g) {
        window.GetAutoLinking().Draw(g);
        window.GetReadouts().DrawLinkHoverOverlay(g);
    });
    // The gesture's own overlay in the states of a link drag, a bend, a band and a panel band.
    const struct {
        State state;
        bool ownOverlay;
    } states[] = {
        {State::kIdle, false},           {State::kPanning, false},          {State::kMovingSelection, false},
        {State::kLinkDrag, true},        {State::kBendDrag, true},          {State::kRubberBand, true},
        {State::kResizingSelection, false}, {State::kPanelRubberBand, true}, {State::kPanelClientResize, false},
        {State::kReadoutUnitToggle, false}, {State::kPanelEdgeToggle, false}, {State::kPanelItemResize, false},
        {State::kPanelSelectionMove, false},
    };
    for (const auto& k : states) {
        SCOPED_TRACE(int(k.state));
        window.GetGestures().SetState(k.state);
        HoverLink();
        const auto expected = Drawn([&](Gdiplus::Graphics* g) {
            if (k.ownOverlay) {
                window.GetGestures().Get()->PaintOverlay(g, SchematicGesture::Layer::kOverSelection);
            } else {
                window.GetReadouts().DrawLinkHoverOverlay(g);
            }
            window.GetAutoLinking().Draw(g);
        });
        const auto drawn = Overlays();
        EXPECT_TRUE(drawn == expected);
        if (!k.ownOverlay) {
            EXPECT_FALSE(drawn == proposalFirst) << "the proposal lies over the link";
        }
    }
    window.GetGestures().SetState(State::kIdle);
}

TEST_F(WindowOverlaysTest, OneHoverMarkIsDrawnTheConnectorsBeforeTheLinksBeforeTheNames) {
    HoverOutputOfE();
    HoverLink();
    MarkNameOfC();
    const auto connector = Drawn([&](Gdiplus::Graphics* g) { window.GetReadouts().DrawConnectorHoverOverlay(g); });
    const auto link = Drawn([&](Gdiplus::Graphics* g) { window.GetReadouts().DrawLinkHoverOverlay(g); });
    const auto name = Drawn([&](Gdiplus::Graphics* g) { window.GetRenaming().DrawMark(g, false); });
    ASSERT_FALSE(Empty(connector));
    ASSERT_FALSE(Empty(link));
    ASSERT_FALSE(Empty(name));
    EXPECT_TRUE(Overlays() == connector) << "the connector's alone";
    window.GetReadouts().SetConnectorHover(false, 0);
    EXPECT_TRUE(Overlays() == link) << "then the link's alone";
    window.GetReadouts().SetLinkHover(false, 0);
    EXPECT_TRUE(Overlays() == name) << "then the name's";
    window.GetRenaming().SetMarked(false);
    EXPECT_TRUE(Empty(Overlays()));
}

}  // namespace

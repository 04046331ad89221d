// The editor's left-button gestures driven by scripts of window messages: moving the selection
// (and onto the toolbox), the rubber band, resizing, panning, and the band's overlay.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolboxModel.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/HeadlessWindowTest.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "window/KeyState.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;
using qm::test::RecordedAction;
using qm::test::RecordingActionFactory;
using qm::test::ScopedRunMode;

constexpr std::int16_t kBodyType = 218;

// Its symbol keeps the body size; the size last asked for is kept here.
class ResizableComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool IsResizable() override { return true; }
    // The requested size is cut to whole units and stored before the base class runs, so a test
    // can read what the gesture asked for even though the drawn body keeps its size. Until the
    // first call the stored rectangle is empty.
    void Resize(float width, float height) override {
        size = Gdiplus::Rect(0, 0, int(width), int(height));
        ScriptedComponent::Resize(width, height);
    }
    Gdiplus::Rect size;
};

// A toolbox that lies right of screen x 300 and keeps what it is given.
class FakeToolbox : public IToolboxModel {
public:
    void SetSchematicWindow(CSchematicWnd*) override {}
    // Only x decides: a pointer at 350 is over the toolbox at any height, and one at 200 is off
    // it.
    bool IsPointerOverToolbox(POINT screen) const override { return screen.x >= 300; }
    // Modules are appended, not replaced, so a drop delivered twice would show up as a duplicate
    // in the comparison with the expected list. The pointers are only noted here; the components
    // stay with their schematic.
    void AddModules(const std::vector<CInst*>& modules) override { added.insert(added.end(), modules.begin(), modules.end()); }
    std::vector<CInst*> added;
};

// The editor window at zoom 8 on a 400 x 300 screen, the root module shown from its origin.
class SchematicGesturesTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        // At zoom 8 one schematic unit covers 8 pixels, and with no view offset the pointer
        // positions in the tests need no scroll correction. Body() uses the same 8, so the two
        // must change together.
        Root().SetZoom(8);
        Root().SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        // Actions the window records from here on are made by this factory and land in the
        // recorded list, where the tests count them and read their displacements and sizes.
        window.GetRecording().SetFactory(std::make_unique<RecordingActionFactory>(recorded));
    }
    void TearDown() override {
        window.SetToolboxModel(nullptr);
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }
    // Builds a component in the root module and shifts it by x and y from where it was
    // constructed. The tests count on it ending at exactly x, y: one added at 10 and moved by two
    // units is expected at 12.
    template <typename T = ScriptedComponent>
    T* Add(int x, int y) {
        auto* component = static_cast<T*>(Root().GetContents().AddComponent(std::make_unique<T>(&synth, &Root(), kBodyType)));
        component->MoveBy(std::int16_t(x), std::int16_t(y));
        return component;
    }
    // Unlike Add, the position goes in through the constructor, so no move is needed afterwards.
    CInstCustom* AddModule(int x, int y) {
        auto* module = static_cast<CInstCustom*>(
            Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), x, y)));
        return module;
    }
    RectF Body(CInst* component) { return InstHandle(component).GetBodyRectScaled(8); }
    POINT Centre(CInst* component) {
        const RectF b = Body(component);
        return POINT{LONG(b.X + b.Width / 2), LONG(b.Y + b.Height / 2)};
    }
    // The key flags travel in wParam and the point in lParam, as real mouse messages carry them.
    // Left Alt has no such flag, so tests that need it call SetModifierKeys first.
    void Send(UINT message, POINT p, WPARAM flags = 0) { window.SendMessage(message, flags, MakePointParam(p.x, p.y)); }
    // Plays a whole gesture: press, one move for each point of the path, then release at the last
    // point. With an empty path the release comes where the press was, which makes a plain click.
    // MK_LBUTTON is set for the press and the moves but not for the release, because the button is
    // already up by then.
    void Drag(POINT from, std::vector<POINT> path, WPARAM flags = 0) {
        Send(WM_LBUTTONDOWN, from, flags | MK_LBUTTON);
        for (POINT p : path) Send(WM_MOUSEMOVE, p, flags | MK_LBUTTON);
        Send(WM_LBUTTONUP, path.empty() ? from : path.back(), flags);
    }
    // The order is that of the selection itself, and comparisons with these vectors are sensitive
    // to it.
    std::vector<CInst*> Selected() {
        std::vector<CInst*> components;
        window.GetModifier().CollectSelectedComponents(components);
        return components;
    }

    // Declared first, so the run mode is set before the synth and the window are constructed and
    // lasts until both are destroyed.
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    std::vector<RecordedAction> recorded;
};

TEST_F(SchematicGesturesTest, AMoveRecordsItsClampedDisplacementOnceAndAClickRecordsNothing) {
    CInst* a = Add(10, 10);
    const POINT at = Centre(a);
    Drag(at, {});
    EXPECT_TRUE(recorded.empty()) << "press and release without moving";
    EXPECT_EQ(Selected(), std::vector<CInst*>{a});

    // Two moves make one record, and its displacement is measured from the press: 20 pixels, not 5
    // + 20.
    Drag(at, {{at.x + 5, at.y}, {at.x + 20, at.y + 9}});
    // An assertion that stops the test, because the next lines index the list and would read past
    // its end if nothing had been recorded.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "OffsetSelected");
    EXPECT_EQ(recorded[0].dx, 20);
    EXPECT_EQ(recorded[0].dy, 9);
    // The record keeps pixels while the component moves in whole units: 20 / 8 = 2.5 counts as 2,
    // giving 12, and 9 / 8 counts as 1, giving 11.
    EXPECT_EQ(a->GetX(), 12) << "moved once, by whole units";
    EXPECT_EQ(a->GetY(), 11);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);

    // Measured again because the component has moved. The distance from this body to the
    // schematic's left and top edges is the furthest the next drag may take it.
    const RectF body = Body(a);
    const POINT now = Centre(a);
    Drag(now, {{now.x - 390, now.y - 290}});
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].dx, -body.X) << "the left edge of the schematic stops it";
    EXPECT_EQ(recorded[1].dy, -body.Y);
    EXPECT_LT(a->GetX(), 12);
}

TEST_F(SchematicGesturesTest, ModulesDroppedOnTheToolboxJoinItAndStayWhereTheyWere) {
    FakeToolbox toolbox;
    window.SetToolboxModel(&toolbox);
    CInstCustom* module = AddModule(4, 4);
    const POINT at = Centre(module);
    Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
    // A short move off the toolbox first, so the drag is already under way when the pointer
    // reaches it and no picture may show yet.
    Send(WM_MOUSEMOVE, POINT{at.x + 16, at.y}, MK_LBUTTON);
    EXPECT_FALSE(screen.IsDragImageShown());
    Send(WM_MOUSEMOVE, POINT{350, at.y}, MK_LBUTTON);
    ASSERT_TRUE(screen.IsDragImageShown()) << "the picture follows the pointer over the toolbox";
    const POINT first = screen.GetDragImagePosition();
    EXPECT_EQ(screen.GetDragImageSize().cx, LONG(window.GetGestures().GetDragImage()->GetWidth()));
    Send(WM_MOUSEMOVE, POINT{200, at.y}, MK_LBUTTON);
    EXPECT_FALSE(screen.IsDragImageShown()) << "hidden off the toolbox";
    EXPECT_NE(window.GetGestures().GetDragImage(), nullptr) << "but kept for the next time";
    // Enters 10 pixels lower than the first time and then returns to the first height, 10 pixels
    // further right. The picture must end at first.x + 10 and first.y, so its position has to
    // follow the pointer on both axes.
    Send(WM_MOUSEMOVE, POINT{350, at.y + 10}, MK_LBUTTON);
    Send(WM_MOUSEMOVE, POINT{360, at.y}, MK_LBUTTON);
    EXPECT_TRUE(screen.IsDragImageShown());
    EXPECT_EQ(screen.GetDragImagePosition().x, first.x + 10) << "moved with the pointer";
    EXPECT_EQ(screen.GetDragImagePosition().y, first.y);
    Send(WM_LBUTTONUP, POINT{360, at.y});
    EXPECT_FALSE(screen.IsDragImageShown());
    // The drop counts as handing the module over, not as a move, so no displacement is recorded.
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(toolbox.added, std::vector<CInst*>{module});
    EXPECT_EQ(module->GetX(), 4) << "put back where the drag began";
    EXPECT_EQ(window.GetGestures().GetDragImage(), nullptr) << "the drag picture goes with the release";
}

TEST_F(SchematicGesturesTest, TheRubberBandEnclosesToTheRightTouchesToTheLeftAndShiftTogglesAgainstTheFormerSelection) {
    CInst* a = Add(4, 4);
    CInst* b = Add(20, 4);
    const RectF ba = Body(a), bb = Body(b);
    // All three points lie 4 pixels clear of the bodies vertically, so the press starts a band
    // instead of a move. Only the horizontal extent differs: midB cuts b in half, pastB goes
    // wholly round it.
    const POINT beforeA{LONG(ba.X) - 4, LONG(ba.Y) - 4};
    const POINT midB{LONG(bb.X + bb.Width / 2), LONG(bb.GetBottom()) + 4};
    const POINT pastB{LONG(bb.GetRight()) + 4, LONG(bb.GetBottom()) + 4};
    struct Case {
        const char* what;
        std::vector<CInst*> before;
        POINT from, to;
        WPARAM keys;
        std::vector<CInst*> after;
    };
    // A rightward band takes only what it encloses, a leftward one also what it touches, so the
    // same two points give {a} one way and {a, b} the other. Without Shift the former selection is
    // dropped. With Shift, b is removed when the band encloses it and kept when the band only cuts
    // it, and the new a then follows b in the list.
    const Case cases[] = {
        {"right over a and half of b", {}, beforeA, midB, 0, {a}},
        {"right over both", {b}, beforeA, pastB, 0, {a, b}},
        {"left from half of b", {}, midB, beforeA, 0, {a, b}},
        {"shift toggles the band's components", {b}, beforeA, pastB, MK_SHIFT, {a}},
        {"shift keeps what the band misses", {b}, beforeA, midB, MK_SHIFT, {b, a}},
    };
    for (const Case& c : cases) {
        std::vector<InstHandle> selection;
        for (CInst* component : c.before) selection.emplace_back(component);
        // Each case sets its own starting selection, so it does not depend on what the previous
        // band left selected.
        window.GetModifier().SetSelection(selection);
        Send(WM_LBUTTONDOWN, c.from, c.keys | MK_LBUTTON);
        Send(WM_MOUSEMOVE, c.to, c.keys | MK_LBUTTON);
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kRubberBand) << c.what;
        Send(WM_LBUTTONUP, c.to, c.keys);
        EXPECT_EQ(Selected(), c.after) << c.what;
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    }
    EXPECT_TRUE(recorded.empty()) << "selecting records nothing";
}

TEST_F(SchematicGesturesTest, AResizeGrowsOnlyPastTheBodyEdgeSnapsAndRecordsOneAction) {
    auto* c = Add<ResizableComponent>(4, 4);
    window.GetModifier().SetSelection({InstHandle(c)});
    const Gdiplus::Rect start = InstHandle(c).GetBodyRect();
    const RectF body = Body(c);
    // Two pixels inside the lower right corner, where a press takes hold of the size instead of
    // moving the component.
    const POINT corner{LONG(body.GetRight()) - 2, LONG(body.GetBottom()) - 2};
    // Outward inside the body counts for nothing; past the edge it counts from there, in whole units.
    Drag(corner, {{corner.x + 1, corner.y}, {corner.x + 2, corner.y}, {LONG(body.GetRight()) + 17, corner.y}});
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "ResizeSelected");
    // The record holds the rectangle from before the drag in schematic units, which is why start
    // comes from the unscaled GetBodyRect.
    EXPECT_EQ(recorded[0].before.X, start.X);
    EXPECT_EQ(recorded[0].before.Width, start.Width);
    // The last point is 17 pixels past the right edge, and 17 / 8 gives two whole units. The
    // pointer never passes the bottom edge, so the height must not change.
    EXPECT_EQ(c->size.Width, start.Width + 2) << "two whole units past the edge";
    EXPECT_EQ(c->size.Height, start.Height);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
}

TEST_F(SchematicGesturesTest, LeftAltPansWithAPictureOnlyAtSmallZoomsAndKeepsTheScrollInRange) {
    struct Case {
        float zoom;
        bool picture;
    };
    for (const Case c : {Case{1, true}, Case{5, false}}) {
        // Zoom and offset are set afresh, since the previous case leaves its own zoom and scroll
        // behind.
        Root().SetZoom(c.zoom);
        Root().SetViewOffset(PointF(0, 0));
        // The third argument is Left Alt. It must be down before the press, because the press
        // decides between panning and the other gestures.
        SetModifierKeys(false, false, true);
        Send(WM_LBUTTONDOWN, POINT{200, 150}, MK_LBUTTON);
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kPanning);
        ASSERT_EQ(window.GetGestures().HasPanPicture(), c.picture) << c.zoom;
        if (c.picture) {
            EXPECT_EQ(window.GetGestures().GetPanPicture()->GetWidth(), UINT(1026 * c.zoom));
        }
        Send(WM_MOUSEMOVE, POINT{150, 120}, MK_LBUTTON);
        // The schematic follows the pointer, so the offset grows as the pointer goes left and up:
        // 200 - 150 = 50 and 150 - 120 = 30. These are pixels, the same at both zooms.
        EXPECT_EQ(window.GetModifier().GetScrollOffset().X, 50);
        EXPECT_EQ(window.GetModifier().GetScrollOffset().Y, 30);
        Send(WM_MOUSEMOVE, POINT{200, 170}, MK_LBUTTON);
        EXPECT_EQ(window.GetModifier().GetScrollOffset().X, 0) << "never left of the schematic";
        for (int i = 0; i < 40; ++i) Send(WM_MOUSEMOVE, POINT{i % 2 ? 399 : 0, i % 2 ? 299 : 0}, MK_LBUTTON);
        // The limit scales with the zoom: 1019 at zoom 1 and 5095 at zoom 5.
        EXPECT_LE(window.GetModifier().GetScrollOffset().X, (1024 - 5) * c.zoom);
        Send(WM_LBUTTONUP, POINT{0, 0});
        SetModifierKeys(false, false, false);
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
        EXPECT_FALSE(window.GetGestures().HasPanPicture());
    }
    EXPECT_TRUE(recorded.empty());
}

TEST_F(SchematicGesturesTest, ThePropertiesButtonSwitchesThePanelsAndCtrlPinsThem) {
    CInstCustom* module = AddModule(4, 4);
    module->EnsurePropertiesPanel();
    ASSERT_TRUE(InstHandle(module).HasPropertiesGui());
    struct Case {
        const char* what;
        WPARAM keys;
        bool showing, pinned;
    };
    // The cases run on one module and each starts from the state the last one left, so their order
    // matters. A plain click switches between open and closed and always ends unpinned. Ctrl never
    // closes: it switches the pin on open properties, and on closed ones it opens and pins at
    // once.
    const Case cases[] = {
        {"a click opens the properties", 0, true, false},
        {"Ctrl pins them", MK_CONTROL, true, true},
        {"Ctrl again unpins", MK_CONTROL, true, false},
        {"a click closes them", 0, false, false},
        {"Ctrl on closed ones opens and pins them", MK_CONTROL, true, true},
        {"a click closes and unpins", 0, false, false},
    };
    for (const Case& c : cases) {
        // Read again for every click, so the button is still hit if showing the properties alters
        // the body.
        const RectF body = Body(module);
        const POINT button{LONG(body.GetRight() - 16), LONG(body.GetBottom() - 8)};
        Drag(button, {}, c.keys);
        EXPECT_EQ(InstHandle(module).IsShowingProperties(), c.showing) << c.what;
        EXPECT_EQ(InstHandle(module).ArePropertiesPinned(), c.pinned) << c.what;
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle) << "no move starts";
    }
    EXPECT_TRUE(recorded.empty());
}

TEST_F(SchematicGesturesTest, TheHoveredConnectorIsUsableWhereALinkCanStart) {
    ScriptedComponent* a = Add(4, 4);
    a->AddInput(2);
    a->AddOutput(2);
    ScriptedComponent* b = Add(30, 4);
    b->AddInput(2);
    b->AddOutput(2);
    // This link is what makes b's input usable; a's input stays without one for the contrasting
    // case.
    ConnectComponents(Root(), a->Out(0), b->In(0));
    // The centre of a connector, found by its number among the component's own and added ones.
    const auto at = [](CInst* component, const CConnectorBase& connector) {
        const InstHandle handle(component);
        for (int n = 0; n < handle.GetConnectorCount(); ++n) {
            if (handle.ConnectorAt(n) != &connector) continue;
            const RectF r = handle.GetConnectorRect(n, 8);
            return POINT{LONG(r.X + r.Width / 2), LONG(r.Y + r.Height / 2)};
        }
        // Reached only if the component does not have the connector. The point lies outside the
        // window, so a failed lookup cannot pass as a hover over something else.
        return POINT{-1, -1};
    };
    struct Case {
        const char* what;
        POINT point;
        bool alt;
        const CConnectorBase* hovered;
        bool usable;
    };
    // An output can always start a link, an input only when it already has one. The Left Alt case
    // depends on the case before it: the pointer moves onto a's output, yet b's input must still
    // be the hovered one.
    const Case cases[] = {
        {"an output", at(a, a->Out(0)), false, &a->Out(0), true},
        {"an input without links", at(a, a->In(0)), false, &a->In(0), false},
        {"an input with a link", at(b, b->In(0)), false, &b->In(0), true},
        {"Left Alt keeps the hover as it was", at(a, a->Out(0)), true, &b->In(0), true},
        {"off every connector", {200, 250}, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SetModifierKeys(false, false, c.alt);
        Send(WM_MOUSEMOVE, c.point);
        SetModifierKeys(false, false, false);
        EXPECT_EQ(window.GetReadouts().GetHoveredConnector(), c.hovered) << c.what;
        EXPECT_EQ(window.GetReadouts().IsHoveredConnectorUsable(), c.usable) << c.what;
    }
}

TEST_F(SchematicGesturesTest, TheBandOverlayIsDashedInItsDirectionsColour) {
    struct Case {
        POINT from, to;
        bool greenish;
    };
    // Both bands cover the same rectangle and differ only in direction, so any difference in
    // colour comes from the direction alone.
    for (const Case c : {Case{{40, 40}, {200, 120}, false}, Case{{200, 120}, {40, 40}, true}}) {
        Send(WM_LBUTTONDOWN, c.from, MK_LBUTTON);
        Send(WM_MOUSEMOVE, c.to, MK_LBUTTON);
        Gdiplus::Bitmap picture(400, 300, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&picture);
            graphics.Clear(Gdiplus::Color(0xffffffff));
            window.GetGestures().DrawRubberBandOverlay(&graphics);
        }
        Send(WM_LBUTTONUP, c.to);
        int inked = 0, blank = 0;
        // Walks along the top edge at y 40, staying two pixels clear of the corners at 40 and 200
        // so that the vertical sides are not counted. Pixels still in the opaque white background
        // are gaps between dashes.
        for (int x = 42; x < 198; ++x) {
            Gdiplus::Color pixel;
            picture.GetPixel(x, 40, &pixel);
            if (pixel.GetValue() == 0xffffffff) {
                ++blank;
                continue;
            }
            ++inked;
            // The leftward band must have more green than red in each inked pixel, the rightward
            // one equal amounts.
            if (c.greenish) {
                EXPECT_GT(pixel.GetG(), pixel.GetR()) << x;
            } else {
                EXPECT_EQ(pixel.GetG(), pixel.GetR()) << x;
            }
        }
        EXPECT_GT(inked, 20);
        EXPECT_GT(blank, 10) << "dashed, not solid";
    }
}

}  // namespace

#include "editor/GuiSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "core/CPreferences.h"
#include "editor/CSchematicWnd.h"
#include "editor/CUndoStack.h"
#include "editor/actions/CActionOffsetGuiSelection.h"
#include "modules/CModuleFrontPanel.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/PanelSchematic.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr float kZoom = 8;

// The framed module's panel, 12 x 6 units, edited with three stacked sub-module panels: the
// fixture's child (3, 2, 5, 2) at the bottom, then middle and top over it.
class GuiSelectionTest : public ::testing::Test, protected PanelSchematic {
protected:
    GuiSelectionTest() {
        front->SetViewRect(false, RectF(0, 0, 12, 6));
        middle = AddPanelItem(RectF(4, 2, 3, 3));
        top = AddPanelItem(RectF(4, 1, 3, 3));
        root->RematchAllWireless();
        selection.SetModule(InstHandle(framed));
    }
    ~GuiSelectionTest() override { ResetKeyState(); }

    CInstModuleGui* AddPanelItem(const RectF& view) {
        CInstCustom* module = Module(*framed);
        module->EnsureFrontPanel();
        CInstModuleGui* gui = module->GetAutoFrontPanel()->GetGui();
        gui->SetViewRect(false, view);
        return gui;
    }
    // A grid point of the panel being edited as a schematic pixel.
    PointF At(float x, float y, float zoom = kZoom) const {
        const PointF origin = selection.GetPanelOrigin(zoom);
        return PointF(origin.X + x * zoom, origin.Y + y * zoom);
    }
    std::vector<CInstModuleGui*> Selected() const {
        std::vector<CInstModuleGui*> guis;
        for (const GuiViewTransformChain& item : selection.GetSelected()) guis.push_back(item.gui);
        return guis;
    }
    void Select(std::vector<CInstModuleGui*> guis) {
        std::vector<GuiViewTransformChain> items;
        for (CInstModuleGui* gui : guis) items.emplace_back(gui);
        selection.SetSelectedItems(items);
    }

    qm::test::ScopedRunMode editor{0};
    GuiSelection selection;
    CInstModuleGui* middle = nullptr;
    CInstModuleGui* top = nullptr;
};

TEST_F(GuiSelectionTest, RebuildCollectsThePanelsItemsAndViewsAndKeepsWhatStillExists) {
    std::vector<CInstModuleGui*> items;
    for (const GuiViewTransformChain& item : selection.GetItems()) items.push_back(item.gui);
    EXPECT_EQ(items, (std::vector<CInstModuleGui*>{childGui, middle, top}));
    EXPECT_EQ(selection.GetViews().size(), 3u);
    EXPECT_TRUE(selection.GetPath().empty());

    Select({top, childGui});
    selection.Rebuild();
    EXPECT_EQ(Selected(), (std::vector<CInstModuleGui*>{top, childGui})) << "same module: order kept";
    // A component that is no enterable module changes nothing.
    selection.Rebuild(InstHandle(viewOut));
    EXPECT_EQ(selection.GetCurrentModule().Get(), framed);
    EXPECT_EQ(selection.GetItems().size(), 3u);
    // Null: no current module, no items; the selected list stays.
    selection.Rebuild(InstHandle(nullptr));
    EXPECT_EQ(selection.GetCurrentModule().Get(), nullptr);
    EXPECT_TRUE(selection.GetItems().empty());
    EXPECT_EQ(Selected().size(), 2u);
    // Another module shows the overlay again.
    selection.SetHidden(true);
    selection.SetModule(InstHandle(plain));
    EXPECT_FALSE(selection.IsHidden());
    EXPECT_EQ(selection.GetModule(), plain);
}

TEST_F(GuiSelectionTest, PanelOriginIsBodyPlusPanelOffsetPlusPanelRect) {
    front->SetPlacement(RectF(1, 1, 12, 6), false);
    ASSERT_FLOAT_EQ(framed->GetPanelRect().X, 1);
    const RectF body = InstHandle(framed).GetBodyRectScaled(kZoom);
    const PointF origin = selection.GetPanelOrigin(kZoom);
    EXPECT_FLOAT_EQ(origin.X, body.X + 2 * kZoom + 1 * kZoom);
    EXPECT_FLOAT_EQ(origin.Y, body.Y + 1 * kZoom);
}

// One table of points (grid units of the 12 x 6 panel, plus pixels) for every hit test.
TEST_F(GuiSelectionTest, HitTestsFollowEdgesHandlesAndCorners) {
    Select({middle});  // (4, 2, 3, 3): 3 units each way, so all four edge handles
    struct Case {
        const char* name;
        float x, y;    // grid units
        float px, py;  // extra pixels
        int edge, handle, corner;
        bool area, item;
    };
    const float z = kZoom;
    const Case cases[] = {
        {"middle of the client", 6, 5.5f, 0, 0, -1, 0, 0, true, false},
        {"near left edge", 0, 4, 2, 0, 0, 0, 0, true, false},
        {"outside left within 3", 0, 4, -2.5f, 0, 0, 0, 0, true, false},
        {"outside left beyond 3", 0, 4, -3.5f, 0, -1, 0, 0, false, false},
        {"near right edge", 12, 4, -1, 0, 2, 0, 0, true, false},
        {"near top edge", 6, 0, 0, 2, 1, 0, 0, true, false},
        {"near bottom edge", 6, 6, 0, -2, 3, 0, 0, true, false},
        // Top-left corner: left is 1 px away, top 0.5: top is nearer.
        {"corner, top nearer", 0, 0, 1, 0.5f, 1, 0, 0, true, false},
        // Left 0.5, top 1: left wins.
        {"corner, left nearer", 0, 0, 0.5f, 1, 0, 0, 0, true, false},
        // A tie goes to the top.
        {"corner tie", 0, 0, 1, 1, 1, 0, 0, true, false},
        // Bottom-left, tie: bottom.
        {"bottom-left tie", 0, 6, 1, -1, 3, 0, 0, true, false},
        {"left handle", 4, 3.5f, 0, 0, -1, 1, 0, true, true},
        {"top handle", 5.5f, 2, 0, 0, -1, 2, 0, true, true},
        {"right handle", 7, 3.5f, 0, 0, -1, 4, 0, true, true},
        {"bottom handle, on the item's open bottom edge", 5.5f, 5, 0, 0, -1, 8, 0, true, false},
        {"top-left corner", 4, 2, 0.25f * z, 0.25f * z, -1, 0, 1, true, true},
        {"top-right corner", 7, 2, -0.25f * z, 0, -1, 0, 2, true, true},
        {"bottom-left corner", 4, 5, 0, 0.2f * z, -1, 0, 4, true, false},
        {"bottom-right corner", 7, 5, -0.1f * z, -0.1f * z, -1, 0, 8, true, true},
        {"beyond the corner tolerance", 4, 2, 0.3f * z, 0.3f * z, -1, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PointF p = At(c.x, c.y);
        const PointF point(p.X + c.px, p.Y + c.py);
        EXPECT_EQ(selection.HitClientEdge(point, z), c.edge);
        EXPECT_EQ(selection.HitItemHandle(point, z), c.handle);
        EXPECT_EQ(selection.HitCornerHandle(point, z), c.corner);
        EXPECT_EQ(selection.HitClientArea(point, z), c.area);
        EXPECT_EQ(selection.HitItem(point, z), c.item);
    }
}

TEST_F(GuiSelectionTest, EdgeHandlesOnlyOnSidesLongerThanTwoZoomUnits) {
    struct Case {
        float height;
        bool sideHandles;
    };
    for (const Case& c : {Case{1.5f, false}, Case{2.5f, true}}) {
        middle->SetViewRect(false, RectF(4, 2, 1.5f, c.height));
        Select({middle});
        EXPECT_EQ(selection.HitItemHandle(At(4, 2 + c.height / 2), kZoom), c.sideHandles ? 1 : 0) << c.height;
        EXPECT_EQ(selection.HitItemHandle(At(4.75f, 2), kZoom), 0) << "1.5 wide: no top handle";
    }
    // Two selected: neither handles nor corners.
    middle->SetViewRect(false, RectF(4, 2, 3, 3));
    Select({middle, top});
    EXPECT_EQ(selection.HitItemHandle(At(4, 3.5f), kZoom), 0);
    EXPECT_EQ(selection.HitCornerHandle(At(7, 5), kZoom), 0);
}

TEST_F(GuiSelectionTest, NestedPanelIsEnteredAndLeftAndTakesNoClientEdges) {
    const PointF leftEdge = At(0, 4);
    ASSERT_EQ(selection.HitClientEdge(leftEdge, kZoom), 0);
    Select({childGui});
    const InstHandle nested = selection.GetNestedModule();
    ASSERT_EQ(nested.Get(), child);
    selection.Rebuild(nested);
    EXPECT_EQ(selection.GetCurrentModule().Get(), child);
    EXPECT_EQ(selection.GetPath(), std::vector<InstHandle>{InstHandle(child)});
    // The schematic still deals with the top module; edits replicate from the entered one.
    EXPECT_EQ(selection.GetModule(), framed);
    EXPECT_EQ(selection.GetEditedModule(), child);
    EXPECT_TRUE(selection.GetSelected().empty());
    EXPECT_EQ(selection.HitClientEdge(selection.GetPanelOrigin(kZoom), kZoom), -1) << "nested: no client edges";
    // The nested panel starts at the child's panel in the top one.
    const PointF outer = GuiSelection(InstHandle(framed)).GetPanelOrigin(kZoom);
    EXPECT_FLOAT_EQ(selection.GetPanelOrigin(kZoom).X, outer.X + 3 * kZoom);
    EXPECT_FLOAT_EQ(selection.GetPanelOrigin(kZoom).Y, outer.Y + 2 * kZoom);
    selection.LeaveNestedPanel();
    EXPECT_EQ(selection.GetCurrentModule().Get(), framed);
    EXPECT_TRUE(selection.GetPath().empty());
}

TEST_F(GuiSelectionTest, AltClicksCycleAStackOfSelectedItemsTopDownAndWrap) {
    Select({childGui, middle, top});
    const PointF p = At(4.5f, 2.5f);  // under all three
    SetModifierKeys(false, false, true);
    std::vector<CInstModuleGui*> seen;
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(selection.SelectAt(p, kZoom, false));
        ASSERT_EQ(Selected().size(), 1u);
        seen.push_back(Selected().front());
    }
    EXPECT_EQ(seen, (std::vector<CInstModuleGui*>{middle, childGui, top, middle}));
    // Without Alt a selected item keeps the selection; an unselected one becomes the only one.
    SetModifierKeys(false, false, false);
    Select({top, childGui});
    selection.SelectAt(p, kZoom, false);
    EXPECT_EQ(Selected(), (std::vector<CInstModuleGui*>{top, childGui}));
    Select({childGui});
    selection.SelectAt(p, kZoom, false);
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{top});
    EXPECT_FALSE(selection.SelectAt(At(11, 5.5f), kZoom, false)) << "nothing there";
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{top});
}

TEST_F(GuiSelectionTest, ShiftTogglesKeepTheOrderOfTheRest) {
    Select({childGui, middle, top});
    selection.SelectAt(At(4.5f, 1.5f), kZoom, true);  // only top is there
    EXPECT_EQ(Selected(), (std::vector<CInstModuleGui*>{childGui, middle}));
    selection.SelectAt(At(4.5f, 1.5f), kZoom, true);
    EXPECT_EQ(Selected(), (std::vector<CInstModuleGui*>{childGui, middle, top}));
}

TEST_F(GuiSelectionTest, BandsTakeWhatTheyEncloseInclusiveAndWhatTheyTouchStrictly) {
    struct Case {
        const char* name;
        RectF band;  // grid units
        bool inside;
        std::vector<CInstModuleGui*> expected;
    };
    const Case cases[] = {
        {"exactly the middle item", RectF(4, 2, 3, 3), true, {middle}},
        {"drawn backwards", RectF(7, 5, -3, -3), true, {middle}},
        {"touching the child's right edge only", RectF(8, 0, 2, 6), false, {}},
        {"overlapping the child", RectF(7.5f, 3, 2, 2), false, {childGui}},
        {"everything", RectF(0, 0, 12, 6), true, {childGui, middle, top}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PointF p = At(c.band.X, c.band.Y);
        const RectF band(p.X, p.Y, c.band.Width * kZoom, c.band.Height * kZoom);
        Select({});
        if (c.inside) {
            selection.SelectInsideRect(band, kZoom, false);
        } else {
            selection.SelectTouchingRect(band, kZoom, false);
        }
        EXPECT_EQ(Selected(), c.expected);
    }
    // With add each listed item flips.
    Select({middle});
    const PointF p = At(0, 0);
    selection.SelectInsideRect(RectF(p.X, p.Y, 12 * kZoom, 6 * kZoom), kZoom, true);
    EXPECT_EQ(Selected(), (std::vector<CInstModuleGui*>{childGui, top}));
}

TEST_F(GuiSelectionTest, SelectByViewTakesTheViewsItemsAndForDragClearsOnEmptySpace) {
    ASSERT_TRUE(selection.SelectByView(At(7.5f, 3.5f), kZoom));  // only the child's view reaches there
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{childGui});
    ASSERT_NE(selection.GetChosenView(), nullptr);
    EXPECT_TRUE(selection.GetChosenView()->ShowsItem(childGui));
    EXPECT_FALSE(selection.SelectByView(At(11, 5.5f), kZoom));
    EXPECT_EQ(selection.GetChosenView(), nullptr);

    selection.SetHidden(true);
    EXPECT_TRUE(selection.SelectForDrag(At(4.5f, 1.5f), kZoom));
    EXPECT_FALSE(selection.IsHidden());
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{top});
    EXPECT_FALSE(selection.SelectForDrag(At(11, 5.5f), kZoom));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(GuiSelectionTest, InfoLabelSitsAboveOrBelowAndTellsLabelsAndPosition) {
    qm::test::ScopedPreference<bool> pixels{&CPreferences::m_showMeasurementsInPixels, true};
    EXPECT_EQ(selection.GetInfoLabelRect(kZoom).Width, 0) << "nothing selected";
    struct Case {
        RectF rect;
        bool pixels;
        float labelY;  // grid units
        const char* text;
    };
    const Case cases[] = {
        {RectF(1, 2, 2, 2), true, 2 - 1.9f, "Knob (8,16) pxl"},
        {RectF(1, 2, 2, 2), false, 2 - 1.9f, "Knob (1,2) sqr"},
        {RectF(1, 1, 2, 2), false, 3.5f, "Knob (1,1) sqr"},
        {RectF(1.4f, 1.4f, 2, 2), false, 1.4f - 1.9f, "Knob (1.4,1.4) sqr"},
        {RectF(0.123456f, 3, 2, 2), false, 3 - 1.9f, "Knob (0.12,3) sqr"},
        {RectF(-0.125f, 3, 2, 2), false, 3 - 1.9f, "Knob (-0.13,3) sqr"},
    };
    top->GetParent()->SetLabel("Knob");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GetPreferences().m_showMeasurementsInPixels = c.pixels;
        top->SetViewRect(false, c.rect);
        Select({top});
        EXPECT_NEAR(selection.GetInfoLabelRect(kZoom).Y, c.labelY * kZoom, 1e-3);
        EXPECT_EQ(selection.GetInfoText(kZoom), CString(c.text));
    }
    // Labels in selection order, an empty one adding no separator.
    GetPreferences().m_showMeasurementsInPixels = false;
    middle->GetParent()->SetLabel("Fader");
    top->SetViewRect(false, RectF(4, 1, 3, 3));
    Select({top, childGui, middle});
    EXPECT_EQ(selection.GetInfoText(kZoom), CString("Knob, Fader (3,1) sqr"));
}

// An arrow step is one zoom unit of pixels; a mouse move of one grid unit is the same.
TEST_F(GuiSelectionTest, ArrowStepAndMouseMoveOfOneUnitMoveTheSameAtEveryZoom) {
    CSchematicWnd window;
    window.AttachSynth(&synth);
    for (const float zoom : {8.0f, 16.0f}) {
        root->SetZoom(zoom);
        top->SetViewRect(false, RectF(4, 1, 3, 3));
        Select({top});
        selection.OffsetSelection(PointF(zoom, 0), zoom);
        EXPECT_FLOAT_EQ(top->GetViewRect().X, 5) << zoom;
        std::vector<GuiViewTransformChain> items = selection.GetSelected();
        CUndoStack stack;
        stack.Push(std::make_unique<CActionOffsetGuiSelection>(&window.GetModifier(), items, PointF(zoom, 0)));
        EXPECT_FLOAT_EQ(top->GetViewRect().X, 6) << zoom;
    }
    window.AttachSynth(nullptr);
}

TEST_F(GuiSelectionTest, WithoutAModuleNothingHitsOrDraws) {
    GuiSelection empty;
    const PointF p = At(1, 1);
    EXPECT_FALSE(empty.HitClientArea(p, kZoom));
    EXPECT_EQ(empty.HitClientEdge(p, kZoom), -1);
    EXPECT_EQ(empty.HitItemHandle(p, kZoom), 0);
    EXPECT_FALSE(empty.HitItem(p, kZoom));
    EXPECT_FALSE(empty.SelectAt(p, kZoom, false));
    EXPECT_EQ(empty.GetWindowBounds(kZoom).Width, 0);
    GuiSelection noPanel{InstHandle(viewOut)};
    EXPECT_FALSE(noPanel.HitClientArea(p, kZoom));
    Gdiplus::Bitmap bitmap(64, 64, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    empty.Draw(&graphics, kZoom, PointF());
    noPanel.Draw(&graphics, kZoom, PointF());
    Gdiplus::Color pixel;
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7) {
            bitmap.GetPixel(x, y, &pixel);
            ASSERT_EQ(pixel.GetValue(), 0u) << x << "," << y;
        }
}

class GuiSelectionDrawing : public GuiSelectionTest {
protected:
    static constexpr float kAt = 40;  // where the panel's origin lands on the bitmap
    // Draws on a clear bitmap and reads the pixel at (x, y) from the panel origin.
    Gdiplus::Color DrawAndProbe(float x, float y) {
        bitmap = std::make_unique<Gdiplus::Bitmap>(200, 140, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(bitmap.get());
        const PointF origin = selection.GetPanelOrigin(kZoom);
        selection.Draw(&graphics, kZoom, PointF(origin.X - kAt, origin.Y - kAt));
        return Probe(x, y);
    }
    Gdiplus::Color Probe(float x, float y) const {
        Gdiplus::Color pixel;
        bitmap->GetPixel(int(kAt + x), int(kAt + y), &pixel);
        return pixel;
    }
    // The colour's hue on a pixel that smoothing may cover only in part.
    static bool SameColour(Gdiplus::Color pixel, Gdiplus::ARGB colour) {
        const Gdiplus::Color want(colour);
        return pixel.GetAlpha() > 0x60 && std::abs(pixel.GetRed() - want.GetRed()) <= 3 &&
               std::abs(pixel.GetGreen() - want.GetGreen()) <= 3 && std::abs(pixel.GetBlue() - want.GetBlue()) <= 3;
    }
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
};

TEST_F(GuiSelectionDrawing, OverlayColoursAtZoomEight) {
    middle->SetViewRect(false, RectF(4, 2, 6, 4));  // pixels (32, 16) to (80, 48)
    Select({middle});
    // The selected outline on its left side, between the corner arcs and the handle.
    EXPECT_EQ(DrawAndProbe(32, 38).GetValue(), 0xFFFFFFFFu);
    // The left handle (a circle round (32, 32)): white while its flag is clear, blue once set.
    EXPECT_TRUE(SameColour(Probe(29, 31), 0xFFFFFFFF));
    middle->SetEdgeFlags(false, 1, true);
    EXPECT_TRUE(SameColour(DrawAndProbe(29, 31), 0xFF7896FF));
    // The corner arcs tint the white outline blue.
    const Gdiplus::Color arc = Probe(33, 17);
    EXPECT_LT(arc.GetRed() + 0x40, arc.GetBlue());
    // The frame: crisp, once where the panel keeps the edge, twice where its bit is clear.
    const InstHandle panel(framed);
    const struct {
        std::uint8_t bit;
        float x, y;
    } edges[] = {{1, -1, 30}, {2, 30, -1}, {4, 96, 30}, {8, 30, 48}};
    for (const auto& edge : edges) {
        const Gdiplus::Color frame = Probe(edge.x, edge.y);
        EXPECT_NEAR(frame.GetRed(), 0x40, 3) << int(edge.bit);
        if (panel.TestPanelFlags(edge.bit)) {
            EXPECT_EQ(frame.GetAlpha(), 0x5A) << int(edge.bit);
        } else {
            EXPECT_GT(frame.GetAlpha(), 0xC8) << int(edge.bit);
        }
    }
    // Two selected: the group bounds, no handles.
    Select({middle, top});
    EXPECT_FALSE(SameColour(DrawAndProbe(29, 31), 0xFF7896FF));
    // Hidden draws nothing.
    selection.SetHidden(true);
    EXPECT_EQ(DrawAndProbe(32, 38).GetValue(), 0u);
}

TEST_F(GuiSelectionDrawing, OffPanelItemsGetRedMarksAndNestedEditingShadesTheRest) {
    top->SetViewRect(false, RectF(13, 2, 2, 2));  // right of the 12-unit panel
    Select({});
    // A stroke on the right side of the frame along the item's extent (y 16 to 32).
    EXPECT_EQ(DrawAndProbe(96 + 1, 24).GetValue(), 0xFFFF0000u);
    Select({childGui});
    selection.Rebuild(selection.GetNestedModule());
    // Drawn with the nested origin now: the top panel's left part lies outside the child's
    // rectangle and is shaded.
    const Gdiplus::Color shade = DrawAndProbe(-3 * kZoom + 4, 8);
    EXPECT_EQ(shade.GetAlpha(), 0x40);
    EXPECT_EQ(shade.GetRed(), 0);
}

}  // namespace

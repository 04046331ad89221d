// The selection overlay: which actions the strip offers, the geometry of its buttons and of the
// connector tags, the rings of the navigation cycles, the copy text, and pictures of selections.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "catalogue/SymbolTable.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/FakeTextMeasurer.h"
#include "support/GoldenImage.h"
#include "support/PanelShapes.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/ViewRig.h"
#include "support/WirelessSchematic.h"

namespace {

using Gdiplus::ARGB;
using Gdiplus::PointF;
using Gdiplus::RectF;
using qm::test::ScopedRunMode;

// The one connector type for the extra input and for both ends of the wireless pairs.
constexpr ConnectorTypeId kFloat = 2;

// Differs from its base only in this answer, so the action it gains in the list, code 6, can come
// from nothing else.
class EditFamilyComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool IsEditFamily() override { return true; }
};

// A window's view of an engine at a zoom, and a canvas to draw the module area and overlay on.
struct OverlayRig {
    // Sets zoom and scrolling on the root module only. A test that shows another module must set
    // them there itself before painting. The engine is held by reference and has to outlive the
    // rig.
    explicit OverlayRig(CSynth& synth, float zoom = 8) : synth(synth) {
        synth.GetRootModule()->SetZoom(zoom);
        synth.GetRootModule()->SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
    }
    CSchematicModifier& View() { return window.GetModifier(); }
    void Select(std::vector<CInst*> components) {
        std::vector<InstHandle> selection;
        for (CInst* component : components) selection.emplace_back(component);
        View().SetSelection(selection);
    }
    // Draws the module area first and the overlay over it. The opaque black ground adds neither
    // red nor blue, which the colour tests rely on, and the flush finishes drawing before pixels
    // are read. Painting can itself change the selection.
    void Paint(bool showActions = true, bool showTags = true) {
        canvas.graphics.Clear(Gdiplus::Color(0xff000000));
        View().RenderModuleArea(&canvas.graphics, area, false);
        View().DrawSelectionOverlay(&canvas.graphics, area, showActions, false, showTags);
        canvas.graphics.Flush();
    }
    // Asks the view rather than remembering what Select was given, so it also reports a selection
    // that painting made.
    std::vector<CInst*> Selected() {
        std::vector<CInst*> components;
        View().CollectSelectedComponents(components);
        return components;
    }

    CSynth& synth;
    CSchematicWnd window;
    // The same size as the canvas: 30 by 20 grid units at zoom 8.
    RectF area{0, 0, 240, 160};
    qm::test::Canvas canvas{240, 160};
};

// T must be constructible from an engine and a module. The contents own the component; the
// returned pointer lasts as long as it stays in the module.
template <typename T = ScriptedComponent>
T* AddScripted(CSynth& synth, CInstCustom& module, WORD x = 4, WORD y = 4) {
    auto* component = static_cast<T*>(module.GetContents().AddComponent(std::make_unique<T>(&synth, &module)));
    component->MoveBy(std::int16_t(x), std::int16_t(y));
    return component;
}

// Made through the catalogue, which takes the position at creation, whereas AddScripted moves its
// component afterwards.
CInst* AddPrimitive(CSynth& synth, CInstCustom& module, WORD x, WORD y) {
    return module.GetContents().AddComponent(CreateComponent(qm::test::kFillRectangle, &synth, &module, x, y));
}

// The low byte of an ARGB value is blue and bits 16 to 23 are red. The margin of 8 keeps greys
// out: 0xff204060 passes, as 96 is more than 32 + 8, but 0xff202020 does not.
bool Bluish(ARGB pixel) { return (pixel & 0xff) > ((pixel >> 16) & 0xff) + 8; }
// Both tests can fail for one pixel, as for black or grey, so a pixel that is not red is not
// thereby blue.
bool Reddish(ARGB pixel) { return ((pixel >> 16) & 0xff) > (pixel & 0xff) + 8; }

// --- The action list

TEST(SelectionOverlay, TheActionListFollowsTheSelection) {
    ScopedRunMode editor{0};
    qm::test::PanelShapes schematic;
    CSynth& synth = schematic.synth;
    CInstCustom* root = synth.GetRootModule();
    // The three components lie on top of each other, which does not matter here because nothing is
    // painted.
    CInst* plain = AddScripted(synth, *root);
    CInst* other = AddScripted(synth, *root);
    CInst* edit = AddScripted<EditFamilyComponent>(synth, *root);
    CInstCustom* panelled = schematic.AddModule(20, 2, RectF(0, 0, 8, 5));
    struct Case {
        const char* what;
        std::vector<CInst*> selection;
        std::vector<int> codes;
    };
    // Codes 0 and 3 come with any selection, 1 only with a single component and 4 only with two.
    // Codes 5, 9 and 10 appear as soon as a module is among the selected, even beside a plain
    // component.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"a plain component", {plain}, {0, 1, 3}},
        {"two plain components", {plain, other}, {0, 3, 4}},
        {"an edit component", {edit}, {0, 1, 3, 6}},
        // Its own front panel cannot be switched off (7), and without plug-in pins it makes no
        // plug-in (11).
        {"a module with a front panel", {panelled}, {0, 1, 2, 3, 5, 6, 8, 9, 10, 12, 13}},
        {"a module and a plain component", {plain, panelled}, {0, 3, 4, 5, 9, 10}},
    };
    OverlayRig rig(synth);
    for (const Case& c : cases) {
        rig.Select(c.selection);
        EXPECT_EQ(rig.View().GetActionList(), c.codes) << c.what;
        // The button index and the list must agree entry by entry, since a hit test yields an
        // index and the code is looked up from it. The indices just outside, -1 and the list's
        // length, give -1.
        for (std::size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(rig.View().GetActionCode(int(i)), c.codes[i]);
        EXPECT_EQ(rig.View().GetActionCode(-1), -1) << c.what;
        EXPECT_EQ(rig.View().GetActionCode(int(c.codes.size())), -1) << c.what;
    }
}

// The buttons sit in a row of 2z squares from z/2 right of the selection's left edge, one pixel
// under its bottom; the left and top edges belong to a square, the right and bottom ones do not.
TEST(SelectionOverlay, ActionButtonsAreSquaresUnderTheSelection) {
    ScopedRunMode editor{0};
    CSynth synth;
    CInst* component = AddPrimitive(synth, *synth.GetRootModule(), 4, 4);
    // The odd zoom makes the half-unit margin a fraction, 2.5 pixels, so a version that rounds it
    // would fail here while passing at 8.
    for (float z : {8.0f, 5.0f}) {
        OverlayRig rig(synth, z);
        rig.Select({component});
        const RectF body = InstHandle(component).GetBodyRectScaled(z);
        // At zoom 8 the first button starts 4 pixels right of the body's left edge and measures 16
        // by 16; the second starts 16 further on.
        const float x0 = body.X + z / 2, y0 = body.GetBottom() + 1;
        for (int i = 0; i < 3; ++i) {
            const RectF cell = rig.View().GetActionButtonRect(i);
            EXPECT_FLOAT_EQ(cell.X, x0 + 2 * z * float(i)) << z;
            EXPECT_FLOAT_EQ(cell.Y, y0) << z;
            EXPECT_FLOAT_EQ(cell.Width, 2 * z) << z;
            EXPECT_FLOAT_EQ(cell.Height, 2 * z) << z;
        }
        struct Hit {
            PointF point;
            int index;
        };
        // This component offers three buttons, 6z wide together. At zoom 8 a point 47.99 pixels
        // from the start is still in the third, index 2, and one at 48 is past the row. The points
        // 0.01 outside the left and top edges miss too.
        const Hit hits[] = {
            {{x0, y0}, 0},
            {{x0 + 2 * z, y0}, 1},
            {{x0 + 2 * z - 0.01f, y0 + 2 * z - 0.01f}, 0},
            {{x0 + 6 * z - 0.01f, y0 + z}, 2},
            {{x0 + 6 * z, y0 + z}, -1},
            {{x0 - 0.01f, y0 + z}, -1},
            {{x0 + z, y0 + 2 * z}, -1},
            {{x0 + z, y0 - 0.01f}, -1},
        };
        for (const Hit& h : hits)
            EXPECT_EQ(rig.View().HitTestActionButtons(h.point), h.index) << z << ": " << h.point.X << ", " << h.point.Y;
        // Without a selection there are no buttons, even at the point that hit the first one a
        // moment ago.
        rig.Select({});
        EXPECT_EQ(rig.View().HitTestActionButtons(PointF(x0, y0)), -1) << "no selection";
    }
}

// --- Connector tags and the selection's bounds

// Type 288's symbol: an 8 by 7 body with two inputs and two outputs. With the fake measurer each
// character is one grid unit wide and one high (8 by 8 pixels at any zoom).
constexpr std::int16_t kTwoByTwoType = 288;

// Puts a component without output tags and one with four named connectors into the root module,
// which owns both. The pointers stay valid after this struct is gone, as long as the engine lives.
struct NamedConnectors {
    explicit NamedConnectors(CSynth& synth) {
        CInstCustom* root = synth.GetRootModule();
        component = AddPrimitive(synth, *root, 4, 4);
        scripted = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root, kTwoByTwoType)));
        // Leaves room on the left for the input tags, which reach out from the body on that side.
        scripted->MoveBy(12, 6);
        scripted->In(0).SetName("Gain");
        // The doubled backslash puts a backslash and an 'n' into the name, two plain characters
        // and no line break. The tag shows just what follows them.
        scripted->In(1).SetName("Pan\\nLeft");
        scripted->Out(0).SetName("Out");
        scripted->Out(1).SetName("Mix");
    }
    CInst* component;
    ScriptedComponent* scripted;
};

TEST(SelectionOverlay, ConnectorTagsStandBesideTheirPoints) {
    ScopedRunMode editor{0};
    // In place before any tag is measured, so the widths below can be written as a character count
    // times 8.
    qm::test::FakeTextMeasurer measurer(1.0f);
    CSynth synth;
    NamedConnectors named(synth);
    ScriptedComponent* s = named.scripted;
    // Inputs are numbered before outputs, so the third input becomes connector 2 and moves the
    // outputs from 2 and 3 to 3 and 4.
    s->AddInput(kFloat);
    s->In(2).SetOffset(0, 6);
    for (float z : {8.0f, 3.0f}) {
        OverlayRig rig(synth, z);
        const InstHandle handle(s);
        struct Case {
            int connector;
            float textWidth;  // pixels, as measured
            bool input;
        };
        const Case cases[] = {
            {0, 4 * 8, true},
            {1, 4 * 8, true},  // only "Left", after the marker
            {2, 8 * 8, true},  // an empty name measures as "New Name"
            {3, 3 * 8, false},
            {4, 3 * 8, false},
        };
        for (const Case& c : cases) {
            const PointF p = handle.GetConnectorPoint(c.connector, z);
            const RectF tag = rig.View().GetConnectorLabelRect(handle, c.connector);
            // An input tag ends 1.14z before its point and an output tag starts 1.14z after it. At
            // zoom 8, "Gain" starts 48 pixels left of the point and is 38.88 wide, ending 9.12
            // before it; "Out" starts 9.12 after its point and is 32 wide.
            EXPECT_FLOAT_EQ(tag.X, c.input ? p.X - c.textWidth - 2 * z : p.X + 1.14f * z) << c.connector;
            EXPECT_FLOAT_EQ(tag.Width, c.textWidth + (c.input ? 0.86f * z : z)) << c.connector;
            EXPECT_FLOAT_EQ(tag.Y, p.Y - z) << c.connector;
            // The text keeps its 8 pixels at either zoom and only the padding scales: 12 pixels
            // high at zoom 8, 9.5 at zoom 3.
            EXPECT_FLOAT_EQ(tag.Height, 8 + z / 2) << c.connector;
        }
        // The unnamed third input adds no tag to the inputs' bounds.
        const RectF inputs = rig.View().GetInputLabelsBounds(handle);
        const RectF first = rig.View().GetConnectorLabelRect(handle, 0);
        const RectF second = rig.View().GetConnectorLabelRect(handle, 1);
        EXPECT_FLOAT_EQ(inputs.Y, first.Y);
        EXPECT_FLOAT_EQ(inputs.GetBottom(), second.GetBottom());
        // With no output tags the result is an empty rectangle at the origin, not one at the
        // component's position, so a caller must not merge it into other bounds unchecked.
        const RectF none = rig.View().GetOutputLabelsBounds(InstHandle(named.component));
        EXPECT_EQ(none.Width, 0.0f);
        EXPECT_EQ(none.X, 0.0f);
    }
}

TEST(SelectionOverlay, TheSelectionBoundsHoldTheTagsTheButtonsAndTheBody) {
    ScopedRunMode editor{0};
    qm::test::FakeTextMeasurer measurer(1.0f);
    CSynth synth;
    NamedConnectors named(synth);
    OverlayRig rig(synth);
    EXPECT_TRUE(rig.View().GetSelectionBounds(true).Equals(RectF())) << "nothing selected";

    rig.Select({named.scripted});
    const InstHandle handle(named.scripted);
    const RectF bounds = rig.View().GetSelectionBounds(true);
    // Containment with touching edges allowed, since the outermost tag or button may itself define
    // the bounds.
    const auto holds = [&](const RectF& r) {
        return bounds.X <= r.X && bounds.Y <= r.Y && bounds.GetRight() >= r.GetRight() &&
               bounds.GetBottom() >= r.GetBottom();
    };
    for (int n = 0; n < handle.GetConnectorCount(); ++n)
        EXPECT_TRUE(holds(rig.View().GetConnectorLabelRect(handle, n))) << n;
    EXPECT_TRUE(holds(handle.GetBodyRectScaled(8)));
    // The buttons run from left to right in one row, so holding the last one and the body holds
    // those between them too.
    const int buttons = int(rig.View().GetActionList().size());
    EXPECT_TRUE(holds(rig.View().GetActionButtonRect(buttons - 1)));
}

// --- Navigation cycles

// An output in a module serving two inputs in the module below it.
struct WirelessPair {
    // Rematching comes last, when both inputs already exist under the output's name; the partners
    // counted in the tests are the ones it finds. The module with the inputs is nested in the one
    // with the output.
    WirelessPair() {
        home = s.Module(*s.root);
        below = s.Module(*home);
        output = s.Out(*home, kFloat, "Gain");
        first = s.In(*below, kFloat, "Gain");
        second = s.In(*below, kFloat, "Gain");
        output->RematchWireless();
    }
    // Owns the modules and pins that the other members point to. It is declared first and so
    // exists before the constructor fills them in.
    WirelessSchematic s;
    CInstCustom* home;
    CInstCustom* below;
    CInstWirelessOut* output;
    CInstWirelessIn* first;
    CInstWirelessIn* second;
};

TEST(SelectionOverlay, WirelessPartnersAreCountedFromOne) {
    WirelessPair w;
    ScriptedComponent* stranger = w.s.Scripted(*w.below);
    struct Case {
        CInst* from;
        CInst* partner;
        int index;
        int count;
        bool isInput;
    };
    // The component asked about itself is 0, and its partners count from 1. A stranger is -1, yet
    // the count still tells how many partners there are. Seen from an input, the output is 1 of 1.
    const Case cases[] = {
        {w.output, w.output, 0, 2, false}, {w.output, w.first, 1, 2, false}, {w.output, w.second, 2, 2, false},
        {w.output, stranger, -1, 2, false}, {w.first, w.output, 1, 1, true}, {stranger, w.output, -1, 0, false},
    };
    for (const Case& c : cases) {
        int count = 0;
        bool isInput = false;
        EXPECT_EQ(InstHandle(c.from).GetWirelessPartnerIndex(InstHandle(c.partner), &count, &isInput), c.index);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(isInput, c.isInput);
    }
}

// With nothing selected, the paint selects the cycle's current partner when it is shown, else its
// origin, and rings it.
TEST(SelectionOverlay, AnEmptySelectionTakesTheShownEndOfAWirelessCycle) {
    ScopedRunMode editor{0};
    struct Case {
        bool showBelow;
        bool currentIsOrigin;
        int expected;  // 0 the output, 1 the first input
    };
    // In the first case the current partner's module is shown, so the input is taken. In the
    // second that input is out of sight and the output is taken instead. In the third the current
    // member is the origin itself.
    const Case cases[] = {{true, false, 1}, {false, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        // Painting changes the selection, so each case needs an engine of its own.
        WirelessPair w;
        NavigationCycles& cycles = w.s.synth.Window().Cycles();
        cycles.wirelessOrigin = w.output;
        // The two arms are pointers to different classes, so one is cast to their common base to
        // give the expression a type.
        cycles.wirelessCurrent = c.currentIsOrigin ? static_cast<CInst*>(w.output) : w.first;
        CInstCustom* shown = c.showBelow ? w.below : w.home;
        w.s.synth.SetCurrentModule(shown);
        shown->SetZoom(8);
        OverlayRig rig(w.s.synth);
        // The rig prepares only the root module, and the shown one lies deeper. Without this the
        // ring would not be where the pixel is read below.
        shown->SetZoom(8);
        shown->SetViewOffset(PointF(0, 0));
        rig.Paint();
        CInst* expected = c.expected == 0 ? static_cast<CInst*>(w.output) : w.first;
        // Nothing was selected through the rig, so this one component was chosen by the paint.
        EXPECT_EQ(rig.Selected(), std::vector<CInst*>{expected}) << c.showBelow;
        const RectF body = InstHandle(expected).GetBodyRectScaled(8);
        // Inside the ring, left of the body.
        EXPECT_TRUE(Bluish(rig.canvas.At(int(body.X - 2 * 8), int(body.Y + body.Height / 2)))) << c.showBelow;
    }
}

TEST(SelectionOverlay, ACycleMemberThatLeavesItsModuleEndsTheCycle) {
    ScopedRunMode editor{0};
    // In the first round the component has left its module but is still alive, held by the
    // unique_ptr. Leaving must be enough to end the cycles, without waiting for the destructor.
    for (bool destroyed : {false, true}) {
        WirelessPair w;
        NavigationCycles& cycles = w.s.synth.Window().Cycles();
        cycles.wirelessOrigin = w.output;
        cycles.wirelessCurrent = w.first;
        // This cycle's module stays where it is, yet the cycle has to end as well: one member
        // leaving clears both.
        cycles.syncOrigin = w.home;
        cycles.syncCurrent = w.home;
        std::unique_ptr<CInst> removed = w.below->GetContents().RemoveComponent(w.first);
        if (destroyed) removed.reset();
        EXPECT_FALSE(cycles.IsWirelessActive()) << destroyed;
        EXPECT_FALSE(cycles.IsSyncActive()) << destroyed;
        EXPECT_EQ(cycles.wirelessOrigin, nullptr);
    }
    // Deleting a module deletes its members too.
    WirelessPair w;
    NavigationCycles& cycles = w.s.synth.Window().Cycles();
    cycles.wirelessOrigin = w.first;
    cycles.wirelessCurrent = w.first;
    // The returned owner is a temporary, and resetting it destroys the module at once together
    // with the inputs inside it. The cycle's pointers would dangle if they were not cleared on the
    // way.
    w.home->GetContents().RemoveComponent(w.below).reset();
    EXPECT_FALSE(cycles.IsWirelessActive());
}

TEST(SelectionOverlay, TheCopyRingIsRedWhenTheCopyIsOutOfSync) {
    ScopedRunMode editor{0};
    for (bool outOfSync : {false, true}) {
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        auto* copy = static_cast<CInstCustom*>(root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 12, 6)));
        // The cycle is filled in by hand, so the two rounds differ in nothing but the flag.
        NavigationCycles& cycles = synth.Window().Cycles();
        cycles.syncOrigin = copy;
        cycles.syncCurrent = copy;
        cycles.syncStep = 1;
        cycles.syncCount = 3;
        cycles.outOfSync = outOfSync;
        OverlayRig rig(synth);
        rig.Select({copy});
        rig.Paint();
        const RectF body = InstHandle(copy).GetBodyRectScaled(8);
        // Two units, 16 pixels, left of the body at mid-height, the same place where the wireless
        // ring is checked.
        const ARGB ring = rig.canvas.At(int(body.X - 2 * 8), int(body.Y + body.Height / 2));
        // Both colours are checked, because a black pixel from a ring that was not drawn would
        // satisfy just one of the two conditions.
        EXPECT_EQ(Reddish(ring), outOfSync) << std::hex << ring;
        EXPECT_EQ(Bluish(ring), !outOfSync) << std::hex << ring;
    }
}

// --- Copy text

// "x%d " for more than one synchronised copy, "(%d/%d)" with "Show Module Statistics" for a module
// holding something; the margin grows with copies and for wide bodies, and a body too narrow for
// it writes nothing.
TEST(SelectionOverlay, CopyTextNeedsCopiesOrStatisticsAndRoom) {
    ScopedRunMode editor{0};
    struct Case {
        float width;  // grid units, the body's
        bool filled;
        bool copies;
        bool statistics;
        const char* text;
        float margin;  // grid units
    };
    // At 12 units the statistics alone get a margin of 1.25, so the box starts 10 pixels in and is
    // 96 - 18 = 78 wide. At 20 units the margin grows by 12 to 13.25, leaving 160 - 114 = 46.
    // Copies make it 3, with or without statistics.
    const Case cases[] = {
        {12, true, false, false, "", 0},
        {12, true, false, true, "(1/0)", 1.25f},
        {12, false, false, true, "", 0},
        {20, true, false, true, "(1/0)", 13.25f},
        {12, false, true, false, "x2 ", 3},
        {12, true, true, true, "x2 (1/0)", 3},
        // The narrowest module body, 4 units, has no room left of a margin of 3 and one unit.
        {4, true, true, false, "", 0},
    };
    for (const Case& c : cases) {
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        const auto addModule = [&](WORD x) {
            return static_cast<CInstCustom*>(
                root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, x, 4)));
        };
        CInstCustom* module = addModule(4);
        module->SetSize(c.width, 4);
        if (c.filled) AddScripted(synth, *module);
        // Sharing a sync ID is what makes the two modules copies of each other. The count includes
        // the module itself, hence "x2 ". The second one stands well to the right, clear of the
        // first.
        if (c.copies) {
            module->SetSyncId(5);
            addModule(40)->SetSyncId(5);
        }
        qm::test::ScopedPreference<bool> show(&CPreferences::m_showModuleStatistics, c.statistics);
        OverlayRig rig(synth);
        const RectF window = InstHandle(module).GetBodyRectScaled(8);
        // The margins depend on the width, so a size that was not taken over as given must stop
        // the test here.
        ASSERT_FLOAT_EQ(window.Width, c.width * 8);
        const CSchematicModifier::CopyText copy = rig.View().GetCopyText(InstHandle(module), window);
        EXPECT_EQ(copy.text, CString(c.text)) << c.width;
        // When there is no text, the box is not checked.
        if (copy.text.IsEmpty()) continue;
        EXPECT_FLOAT_EQ(copy.box.X, window.X + c.margin * 8) << c.width;
        EXPECT_FLOAT_EQ(copy.box.Width, window.Width - (c.margin + 1) * 8) << c.width;
        EXPECT_FLOAT_EQ(copy.box.GetBottom(), window.GetBottom()) << c.width;
    }
}

// --- Pictures

TEST(SelectionOverlay, PicturesOfSelectionsAndConnectorTags) {
    // The symbols' label sizes are measured once per process, with the surface of the run mode of
    // the moment; the pictures are of symbols built outside the editor, whatever ran before.
    BuildSymbolTable(GetSymbolTable());
    // Entered only after the symbol table was built, as is the fake measurer below. Moving either
    // above that call would change the sizes of the symbols' labels and with them the pictures.
    ScopedRunMode editor{0};
    qm::test::FakeTextMeasurer measurer(1.0f);
    struct Case {
        const char* golden;
        int which;  // 0 a module, 1 a pair, 2 the named connectors
    };
    for (const Case& c : {Case{"tests/editor/golden/selected-module.png", 0},
                          Case{"tests/editor/golden/selected-pair.png", 1},
                          Case{"tests/editor/golden/connector-tags.png", 2}}) {
        // A new engine for each picture, so nothing from an earlier case shows up in a later one.
        qm::test::PanelShapes schematic;
        CSynth& synth = schematic.synth;
        std::vector<CInst*> selection;
        if (c.which == 0) {
            CInstCustom* module = schematic.AddModule(6, 4, RectF(0, 0, 12, 7));
            schematic.Shape(*module, qm::test::kFillEllipse, RectF(1, 1, 10, 5), 0xff2080c0, false);
            selection = {module};
        } else if (c.which == 1) {
            CInst* a = AddPrimitive(synth, *synth.GetRootModule(), 6, 4);
            CInst* b = AddPrimitive(synth, *synth.GetRootModule(), 14, 8);
            selection = {a, b};
        } else {
            // The struct ends with this branch, but the component belongs to the root module, so
            // the pointer copied into the selection stays good for the painting.
            NamedConnectors named(synth);
            selection = {named.scripted};
        }
        OverlayRig rig(synth);
        rig.Select(selection);
        rig.Paint();
        EXPECT_TRUE(qm::test::MatchesGolden(rig.canvas.bitmap, c.golden)) << c.golden;
    }
}

}  // namespace

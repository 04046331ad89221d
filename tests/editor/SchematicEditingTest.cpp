// The editing model of the schematic view: selecting by click and by area, moving and resizing,
// removing and restoring components, placing new ones and the rules that allow them, and the
// toggles of the selected modules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthMidiSlots.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/RemovedComponents.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "support/CapturingMessageSink.h"
#include "support/PanelShapes.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/ToolboxDoubles.h"
#include "support/WirelessSchematic.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;
using qm::test::ScopedRunMode;

// A type with a symbol (a body of its own), three inputs and one output.
constexpr std::int16_t kBodyType = 218;
// The signal type shared by the wireless outputs and inputs below, which also have to agree in
// their label to find each other.
constexpr ConnectorTypeId kFloat = 2;

// Records what it was resized to and, when it comes back into a module, what the engine's busy
// counter and the audio mutex were meanwhile.
class EditedComponent : public ScriptedComponent {
public:
    EditedComponent(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent, kBodyType) {}
    // Records the request without changing the body, so the expected sizes can be worked out from
    // the body as it was before.
    void Resize(float width, float height) override { sizes.emplace_back(width, height); }
    // Both values are read before the base class reattaches, so they show the state the caller had
    // set up. A component without an engine records -1, the same as one that was never reattached.
    void ReattachLinks() override {
        CSynth* synth = GetSynth();
        busyWhileReattached = synth ? synth->GetUpdateDepth() : -1;
        audioHeldWhileReattached = AudioMutex.IsHeldByCurrentThread();
        ScriptedComponent::ReattachLinks();
    }
    std::vector<std::pair<float, float>> sizes;
    int busyWhileReattached = -1;
    bool audioHeldWhileReattached = false;
};

// The view of an engine at zoom 8, editing its root module.
struct EditRig {
    // At zoom 8 without a view offset, schematic pixels are grid units times 8, and the numbers in
    // the tests build on that. Zoom and offset are set before the window gets the engine.
    EditRig() {
        synth.GetRootModule()->SetZoom(8);
        synth.GetRootModule()->SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
    }
    // Runs before the members are destroyed, so the window has let go of the engine before either
    // of them goes.
    ~EditRig() { window.AttachSynth(nullptr); }
    CSchematicModifier& View() { return window.GetModifier(); }
    // The module owns the component; the tests keep the borrowed pointer to look at it later. x
    // and y are grid units added to its starting position.
    EditedComponent* Add(CInstCustom& module, int x, int y) {
        auto* component = static_cast<EditedComponent*>(
            module.GetContents().AddComponent(std::make_unique<EditedComponent>(&synth, &module)));
        component->MoveBy(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        return component;
    }
    EditedComponent* Add(int x, int y) { return Add(*synth.GetRootModule(), x, y); }
    CInstCustom* AddModule(CInstCustom& parent) {
        return static_cast<CInstCustom*>(
            parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 40, 40)));
    }
    // The centre of a component's body in schematic pixels.
    PointF Centre(CInst* component) {
        const RectF body = InstHandle(component).GetBodyRectScaled(8);
        return PointF(body.X + body.Width / 2, body.Y + body.Height / 2);
    }
    std::vector<CInst*> Selected() {
        std::vector<CInst*> components;
        View().CollectSelectedComponents(components);
        return components;
    }
    // The module's list order as plain pointers, so comparing two results shows both the order and
    // that the very same objects are there.
    std::vector<CInst*> Order(CInstCustom& module) {
        std::vector<CInst*> order;
        for (const auto& component : module.GetContents().GetComponents()) order.push_back(component.get());
        return order;
    }

    // Declared first, so the run mode holds while the engine and the window are constructed and
    // until both are destroyed.
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
};

// --- Selection

TEST(SchematicEditing, AClickSelectsAComponentAloneAndAToggleClickTakesItOut) {
    EditRig rig;
    CInst* a = rig.Add(2, 2);
    CInst* b = rig.Add(30, 2);
    // b is selected beforehand, so the plain click on a has to replace a selection and not merely
    // fill an empty one.
    rig.View().SetSelected(InstHandle(b), true);
    const PointF at = rig.Centre(a);
    rig.View().SelectAt(int(at.X), int(at.Y), false);
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{a});
    rig.View().SelectAt(int(at.X), int(at.Y), true);
    EXPECT_TRUE(rig.Selected().empty());

    const PointF atB = rig.Centre(b);
    rig.View().SelectAt(int(atB.X), int(atB.Y), true);
    rig.View().SelectAt(int(at.X), int(at.Y), true);
    EXPECT_EQ(rig.Selected(), (std::vector<CInst*>{b, a})) << "toggling appends in click order";
    // The toggle flag is false here, so a click that hit a component would have replaced the
    // selection; hitting nothing leaves both entries in.
    rig.View().SelectAt(4000, 4000, false);
    EXPECT_EQ(rig.Selected().size(), 2u) << "a click on nothing changes nothing";
    rig.View().SetSelected(InstHandle(a), true);
    EXPECT_EQ(rig.Selected().size(), 2u) << "never twice";
}

TEST(SchematicEditing, AnAreaEnclosesBodiesUpToItsEdgesAndTouchesThemStrictly) {
    EditRig rig;
    CInst* a = rig.Add(10, 10);
    const RectF body = InstHandle(a).GetBodyRectScaled(8);
    struct Case {
        const char* what;
        RectF area;
        bool enclosed, touched;
    };
    // Enclosing counts the edges in, so the body's own rectangle encloses it. Touching needs a
    // real overlap, so a shared edge is not enough. The second case has a negative width and
    // height and must give the same result as the first.
    const Case cases[] = {
        {"the body exactly", body, true, true},
        {"drawn from the far corner", RectF(body.X + body.Width, body.Y + body.Height, -body.Width, -body.Height), true,
         true},
        {"a part of it", RectF(body.X + 1, body.Y + 1, 4, 4), false, true},
        {"beside it, sharing its right edge", RectF(body.X + body.Width, body.Y, 20, body.Height), false, false},
        {"around it", RectF(body.X - 8, body.Y - 8, body.Width + 16, body.Height + 16), true, true},
    };
    for (const Case& c : cases) {
        // The flag picks the rule: true asks for bodies lying wholly inside the area, false for
        // bodies that overlap it.
        EXPECT_EQ(rig.View().FindComponentsInRect(c.area, true).size(), c.enclosed ? 1u : 0u) << c.what;
        EXPECT_EQ(rig.View().FindComponentsInRect(c.area, false).size(), c.touched ? 1u : 0u) << c.what;
    }
}

TEST(SchematicEditing, AnAreaWithKeepFlipsTheMembershipOfWhatItFinds) {
    EditRig rig;
    CInst* a = rig.Add(2, 2);
    CInst* b = rig.Add(20, 2);
    CInst* c = rig.Add(2, 40);
    // In grid units the area is 50 wide and 12.5 high, so it takes in a and b at y 2 and misses c
    // at y 40.
    const RectF top(0, 0, 400, 100);
    rig.View().SetSelected(InstHandle(a), true);
    rig.View().SetSelected(InstHandle(c), true);
    // Starting from {a, c}, a is found and taken out, b is found and appended, and c is not found
    // and keeps its place, which gives {c, b}.
    rig.View().SelectEnclosed(top, true);
    EXPECT_EQ(rig.Selected(), (std::vector<CInst*>{c, b})) << "a leaves, b joins, c stays";
    rig.View().SelectTouched(top, false);
    EXPECT_EQ(rig.Selected(), (std::vector<CInst*>{a, b})) << "without keep the area alone";
}

// --- Moving and resizing

TEST(SchematicEditing, MovesTruncateTowardZeroAndCarryTheInnerBendPoints) {
    struct Case {
        float dx, dy;
        int units_x, units_y;
    };
    // Pixels are divided by the zoom of 8 and the fraction is dropped: 15 is 1.875 units and moves
    // 1, -15 moves -1, 7.9 moves nothing and -17 is -2.125 and moves -2. Rounding to the nearest
    // unit would give 2 for the first.
    const Case cases[] = {{15, -15, 1, -1}, {7.9f, -7.9f, 0, 0}, {16, 40, 2, 5}, {-17, 0, -2, 0}};
    for (const Case& c : cases) {
        EditRig rig;
        EditedComponent* a = rig.Add(10, 10);
        EditedComponent* b = rig.Add(30, 10);
        EditedComponent* outside = rig.Add(60, 60);
        CInstCustom& root = *rig.synth.GetRootModule();
        // Both ends of this link are in the moved set, while the next link has one end on a
        // component that stays. That difference decides whether the bend points travel along.
        CLink* inner = ConnectComponents(root, a->Out(0), b->In(0));
        CLink* leaving = ConnectComponents(root, b->Out(0), outside->In(0));
        inner->MakePoints().Add(20, 20);
        leaving->MakePoints().Add(40, 40);
        rig.View().MoveComponents({InstHandle(a), InstHandle(b)}, c.dx, c.dy);
        EXPECT_EQ(a->GetX(), 10 + c.units_x) << c.dx;
        EXPECT_EQ(b->GetY(), 10 + c.units_y) << c.dy;
        EXPECT_EQ(inner->GetPoints()->GetX(0), 20 + c.units_x) << c.dx;
        EXPECT_EQ(leaving->GetPoints()->GetX(0), 40) << "a link leaving the set keeps its points";
        EXPECT_EQ(outside->GetX(), 60);
        // The insertion point ends up 4 grid units to the right of b's body as it lies after the
        // move, so the rectangle is read again here and not before.
        const RectF moved = InstHandle(b).GetBodyRectScaled(1);
        EXPECT_EQ(rig.View().GetInsertionPoint().X, moved.X + moved.Width + 4) << c.dx;
    }
}

TEST(SchematicEditing, OnlyTheFirstComponentIsResizedRoundedAwayFromZeroToAtLeastTwoUnits) {
    struct Case {
        float dw, dh;
        int extraWidth, extraHeight;
    };
    // At zoom 8: 12 pixels are 1.5 units, 20 are 2.5.
    const Case cases[] = {{12, -12, 2, -2}, {20, 3, 3, 0}, {-4, 4, -1, 1}};
    // Unlike a move, a resize rounds halves away from zero: 12 pixels are 1.5 units and add 2, -12
    // take 2 off, 20 are 2.5 and add 3, 3 are 0.375 and add nothing, and -4 are -0.5 and take 1
    // off.
    for (const Case& c : cases) {
        EditRig rig;
        EditedComponent* a = rig.Add(10, 10);
        EditedComponent* b = rig.Add(30, 10);
        const Gdiplus::Rect body = InstHandle(a).GetBodyRect();
        rig.View().ResizeComponents({InstHandle(a), InstHandle(b)}, c.dw, c.dh);
        ASSERT_EQ(a->sizes.size(), 1u);
        EXPECT_EQ(a->sizes[0].first, std::max(2, body.Width + c.extraWidth)) << c.dw;
        EXPECT_EQ(a->sizes[0].second, std::max(2, body.Height + c.extraHeight)) << c.dh;
        EXPECT_TRUE(b->sizes.empty());
    }
    EditRig rig;
    EditedComponent* a = rig.Add(10, 10);
    rig.View().SetSelected(InstHandle(a), true);
    // -1000 pixels are -125 units, far more than the body has, so both sides stop at the minimum
    // of 2. This call takes the component from the selection instead of a list.
    rig.View().ResizeSelection(-1000, -1000);
    EXPECT_EQ(a->sizes.at(0), (std::pair<float, float>(2, 2)));
}

// --- Removing and restoring

TEST(SchematicEditing, RemovedComponentsComeBackAtTheirIndicesWithTheirLinks) {
    EditRig rig;
    // The components live in a module below the root that the view shows, so removing and
    // restoring have to work on the components' own module.
    CInstCustom* module = rig.AddModule(*rig.synth.GetRootModule());
    std::vector<EditedComponent*> c;
    for (int i = 0; i < 5; ++i) c.push_back(rig.Add(*module, 4 + 10 * i, 4));
    // The three links cover the possible cases for the removed set {1, 3, 4}: from a removed
    // component to one that stays, from a staying one to a removed one, and between two removed
    // ones.
    CLink* l12 = ConnectComponents(*module, c[1]->Out(0), c[2]->In(0));
    CLink* l03 = ConnectComponents(*module, c[0]->Out(0), c[3]->In(1));
    CLink* l34 = ConnectComponents(*module, c[3]->Out(0), c[4]->In(2));
    const std::vector<CInst*> before = rig.Order(*module);
    rig.View().SetSelected(InstHandle(c[3]), true);

    // Handed over as 3, 1, 4, out of index order on purpose. Two components stay, so on the way
    // back index 1 has to be filled before 3 and 4; index 3 does not exist yet in a list of two.
    RemovedComponents removed = rig.View().RemoveComponents({InstHandle(c[3]), InstHandle(c[1]), InstHandle(c[4])});
    EXPECT_EQ(removed.GetCount(), 3u);
    EXPECT_EQ(rig.Order(*module), (std::vector<CInst*>{c[0], c[2]}));
    EXPECT_TRUE(module->GetContents().GetLinks().empty());
    EXPECT_TRUE(c[2]->In(0).GetLinks().empty()) << "the link left the component that stays";
    EXPECT_TRUE(rig.Selected().empty());

    ASSERT_TRUE(rig.View().RestoreComponents(removed));
    // Ownership has gone back to the module, so the holder has nothing left to free or to restore
    // a second time.
    EXPECT_TRUE(removed.IsEmpty());
    EXPECT_EQ(rig.Order(*module), before);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i]->GetIndex(), i);
    EXPECT_EQ(module->GetContents().GetLinks().size(), 3u);
    EXPECT_EQ(c[2]->In(0).GetLinks(), std::vector<CLink*>{l12});
    EXPECT_EQ(c[0]->Out(0).GetLinks(), std::vector<CLink*>{l03});
    EXPECT_EQ(c[4]->In(2).GetLinks(), std::vector<CLink*>{l34});
    // These are the components that were away. Their links must be reattached inside one engine
    // update and with the audio mutex held, so that the audio thread does not meet a half-restored
    // module.
    for (int i : {1, 3, 4}) {
        EXPECT_EQ(c[i]->busyWhileReattached, 1) << i;
        EXPECT_TRUE(c[i]->audioHeldWhileReattached) << i;
    }
    // The counter and the mutex are back where they were, so the restore has closed both again.
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread());
    EXPECT_FALSE(rig.View().RestoreComponents(removed)) << "an empty holder restores nothing";
}

TEST(SchematicEditing, AHolderThatGoesFreesWhatItHeldInAnyOrder) {
    EditRig rig;
    CInstCustom* module = rig.AddModule(*rig.synth.GetRootModule());
    EditedComponent* inner = rig.Add(*module, 4, 4);
    EditedComponent* beside = rig.Add(*module, 20, 4);
    ConnectComponents(*module, inner->Out(0), beside->In(0));
    {
        // The child goes first, then its module; the module's holder goes first.
        auto child = std::make_unique<RemovedComponents>(rig.View().RemoveComponents({InstHandle(inner)}));
        // The removed module still contains beside, while inner sits in the child holder and
        // belongs to this same module. Two holders therefore depend on one module.
        auto parent = std::make_unique<RemovedComponents>(rig.View().RemoveComponents({InstHandle(module)}));
        // Destroying the module's holder destroys the module, and the child holder must be emptied
        // in that moment. Keeping inner longer would leave it with a parent that is gone.
        parent.reset();
        EXPECT_TRUE(child->IsEmpty()) << "freed with its module, not afterwards";
        EXPECT_FALSE(rig.View().RestoreComponents(*child));
    }
    EXPECT_TRUE(rig.synth.GetRootModule()->GetContents().GetComponents().empty());
}

TEST(SchematicEditing, ARestoreIntoADeletedModuleIsRefused) {
    EditRig rig;
    // Catches the message box the refused restore puts up, so its text can be checked; it has to
    // exist before the restore is tried.
    CapturingMessageSink messages;
    CInstCustom* root = rig.synth.GetRootModule();
    CInstCustom* module = rig.AddModule(*root);
    EditedComponent* inner = rig.Add(*module, 4, 4);
    RemovedComponents removed = rig.View().RemoveComponents({InstHandle(inner)});
    // RemoveComponent hands over ownership and reset destroys the module at once, behind the back
    // of the holder that still has inner. In contrast to the test above, no second holder is
    // involved.
    root->GetContents().RemoveComponent(module).reset();
    EXPECT_FALSE(rig.View().RestoreComponents(removed));
    EXPECT_EQ(removed.GetCount(), 1u) << "kept, never put into the freed module";
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    // Position 0 means the text begins with the name of the refusing method.
    EXPECT_EQ(messages.MessageBoxes()[0].text.Find("CSchematicModifier::RestoreComponents> "), 0);
}

TEST(SchematicEditing, ARemovedWirelessInputIsServedByNothingUntilItIsBack) {
    ScopedRunMode editor{0};
    WirelessSchematic schematic;
    CSchematicWnd window;
    window.AttachSynth(&schematic.synth);
    CInstCustom* module = schematic.Module(*schematic.root);
    CInstWirelessOut* output = schematic.Out(*schematic.root, kFloat, "A");
    CInstWirelessIn* input = schematic.In(*module, kFloat, "A");
    // The output sits in the root and the input in a module below it, with the same label and
    // type. The match is made by hand once and checked, since the removal proves nothing unless
    // the input was served before.
    output->RematchWireless();
    ASSERT_EQ(output->GetServedInputs(), std::vector<CInstWirelessIn*>{input});

    RemovedComponents removed = window.GetModifier().RemoveComponents({InstHandle(input)});
    EXPECT_TRUE(output->GetServedInputs().empty());
    // There is no rematch call after this: the restore itself has to join both sides again, the
    // output's served inputs and the input's sources.
    ASSERT_TRUE(window.GetModifier().RestoreComponents(removed));
    EXPECT_EQ(output->GetServedInputs(), std::vector<CInstWirelessIn*>{input});
    EXPECT_EQ(input->GetSources(), std::vector<CInstWirelessOut*>{output});
    window.AttachSynth(nullptr);
}

// --- Placing

TEST(SchematicEditing, PlacedComponentsStayInsideTheSchematic) {
    struct Case {
        const char* what;
        PointF at;
        bool module;
        int x, y;  // -1: the body ends at 1024
    };
    // Inside the schematic, pixels become grid units rounded to the nearest: 84 / 8 = 10.5 gives
    // 11 and 44 / 8 = 5.5 gives 6. To the left a primitive stops at x 1 and a module at x 2, while
    // the module's y of 80 stays a plain 10.
    const Case cases[] = {
        {"a primitive left of and above the schematic", {-50, -50}, false, 1, 0},
        {"a module left of it", {-50, 80}, true, 2, 10},
        {"a primitive at a point inside", {84, 44}, false, 11, 6},
        {"a primitive past the far corner", {99999, 99999}, false, -1, -1},
        {"a module past the far corner", {99999, 99999}, true, -1, -1},
    };
    for (const Case& c : cases) {
        EditRig rig;
        qm::test::FakeModuleEntry entry;
        const InstHandle placed = c.module ? rig.View().AddModuleFromToolbox(c.at, &entry, nullptr)
                                           : rig.View().AddPrimitive(c.at, kBodyType, nullptr);
        ASSERT_FALSE(placed.IsEmpty()) << c.what;
        // Scale 1 gives the body in grid units. At the far side it is the body's end that must lie
        // at 1024, so the component's own position depends on its size and is not compared.
        const Gdiplus::RectF body = placed.Get()->GetBodyRect(1);
        if (c.x >= 0) {
            EXPECT_EQ(placed.Get()->GetX(), c.x) << c.what;
            EXPECT_EQ(placed.Get()->GetY(), c.y) << c.what;
        } else {
            EXPECT_EQ(body.X + body.Width, 1024) << c.what;
            EXPECT_EQ(body.Y + body.Height, 1024) << c.what;
        }
    }
    EditRig rig;
    qm::test::FakeModuleEntry refusing;
    // The entry now declines to make a copy, and the view must answer with an empty handle instead
    // of a component.
    refusing.makesCopies = false;
    EXPECT_TRUE(rig.View().AddModuleFromToolbox({40, 40}, &refusing, nullptr).IsEmpty());
    EXPECT_TRUE(rig.View().AddPrimitive({40, 40}, 14, nullptr).IsEmpty()) << "a type the factory does not make";
}

TEST(SchematicEditing, ANewWirelessComponentTakesTheLastWirelessLabelAndType) {
    EditRig rig;
    rig.View().SetLastWireless("bus", kFloat);
    const InstHandle output = rig.View().AddPrimitive({80, 80}, CInstWirelessOut::kTypeId, nullptr);
    const InstHandle input = rig.View().AddPrimitive({80, 160}, CInstWirelessIn::kTypeId, nullptr);
    ASSERT_FALSE(output.IsEmpty());
    ASSERT_FALSE(input.IsEmpty());
    EXPECT_EQ(output.GetLabel(), CString("bus"));
    EXPECT_EQ(input.GetLabel(), CString("bus"));
    // The two sides keep the signal type in different places: the output has it on its ordinary
    // input connector, the input on its wireless connector.
    EXPECT_EQ(output.Get()->GetInputConnector(0)->GetType(), kFloat);
    EXPECT_EQ(static_cast<CInstWirelessIn*>(input.Get())->GetWirelessConnector()->GetType(), kFloat);
}

TEST(SchematicEditing, PlacementRulesFollowTheEngineAndTheShownModule) {
    EditRig rig;
    CInstCustom* root = rig.synth.GetRootModule();
    CInstCustom* module = rig.AddModule(*root);
    // Asks the rule once with the root as the current module and once with the inner one, then
    // goes back to the root so later checks start from there.
    const auto ruleAtRootAndInModule = [&](std::int16_t type) {
        rig.synth.SetCurrentModule(root);
        const int atRoot = rig.View().CanInsertTypeHere(type);
        rig.synth.SetCurrentModule(module);
        const int inModule = rig.View().CanInsertTypeHere(type);
        rig.synth.SetCurrentModule(root);
        return std::pair<int, int>(atRoot, inModule);
    };
    struct Case {
        std::int16_t type;
        int atRoot, inModule;
    };
    // -1 is not a refusal: CanPlace further down accepts kBodyType, whose rule is -1, and rejects
    // 138, whose rule at the root is 0. The same type can differ by place, as 170 does with 0 at
    // the root and 1 in a module.
    const Case cases[] = {
        {138, 0, -1}, {139, 0, -1}, {419, 0, -1}, {2, 0, -1},
        {170, 0, 1},  {190, 0, 1},  {453, 0, 1},  {1191, 0, 1}, {1192, 0, 1},
        {6, 1, 1},    {158, 1, 1},  {1072, 0, 0}, {kBodyType, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ruleAtRootAndInModule(c.type), (std::pair<int, int>(c.atRoot, c.inModule))) << c.type;

    // What is already there refuses a second one.
    module->GetContents().AddComponent(CreateComponent(170, &rig.synth, module, 2, 2));
    // Types 170 and 453 both gave 1 in this module in the table above; with one of each inside,
    // the answer drops to 0.
    module->GetContents().AddComponent(CreateComponent(453, &rig.synth, module, 2, 8));
    EXPECT_EQ(ruleAtRootAndInModule(170).second, 0);
    EXPECT_EQ(ruleAtRootAndInModule(453).second, 0);
    root->GetContents().AddComponent(CreateComponent(158, &rig.synth, root, 2, 20));
    EXPECT_EQ(ruleAtRootAndInModule(158).first, 0) << "a second ASIO input";
    // No component of type 6 has been added; the host's connected MIDI input alone turns its 1
    // into 0, at the root and in the module alike.
    rig.synth.Midi().ConnectHostMidiInput(nullptr, "MIDI");
    EXPECT_EQ(ruleAtRootAndInModule(6), (std::pair<int, int>(0, 0))) << "a host MIDI input is there";
    // This type goes the opposite way: the table has 0 for it while there is none, and once one is
    // in the root the rule answers 1.
    root->GetContents().AddComponent(CreateComponent(1072, &rig.synth, root, 2, 30));
    EXPECT_EQ(ruleAtRootAndInModule(1072).first, 1) << "only while the engine's slot is filled";

    EXPECT_TRUE(rig.View().CanPlace(kBodyType));
    EXPECT_FALSE(rig.View().CanPlace(138));
    // This window was never given an engine, so the rule answers 0 even for a type that may
    // otherwise be placed.
    CSchematicWnd detached;
    EXPECT_EQ(detached.GetModifier().CanInsertTypeHere(kBodyType), 0) << "no engine";
}

// --- Toggles of the selected modules

TEST(SchematicEditing, ThePanelEditToggleMakesAMixedSelectionUniformFirst) {
    ScopedRunMode editor{0};
    qm::test::PanelShapes schematic;
    CSchematicWnd window;
    window.AttachSynth(&schematic.synth);
    CSchematicModifier& view = window.GetModifier();
    CInstCustom* a = schematic.AddModule(2, 2, RectF(0, 0, 8, 5));
    CInstCustom* b = schematic.AddModule(20, 2, RectF(0, 0, 8, 5));
    // The toggle needs modules whose panel can be edited at all; without this check a failure
    // below could come from the setup.
    ASSERT_TRUE(InstHandle(a).CanToggleEditPanel());
    a->SetPanelEditMode(true);
    view.SetSelected(InstHandle(a), true);
    view.SetSelected(InstHandle(b), true);
    // a is on and b is off. Flipping each one would merely swap them; the expected result is both
    // on, and only the next call, on a uniform selection, switches both off.
    view.ToggleSelectedPanelEditMode();
    EXPECT_TRUE(a->IsPanelEditMode());
    EXPECT_TRUE(b->IsPanelEditMode()) << "the one that was off is switched on";
    view.ToggleSelectedPanelEditMode();
    EXPECT_FALSE(a->IsPanelEditMode());
    EXPECT_FALSE(b->IsPanelEditMode());

    const bool shown = InstHandle(a).IsShownInParent();
    // b gets the opposite of whatever a has, so the selection is mixed whichever the default is.
    // Afterwards just the agreement of the two is checked, not which value they agree on.
    InstHandle(b).SetShownInParent(!shown);
    view.ToggleSelectedShowInParent();
    EXPECT_EQ(InstHandle(a).IsShownInParent(), InstHandle(b).IsShownInParent()) << "a mixed selection becomes uniform";
    window.AttachSynth(nullptr);
}


// --- Duplicating and flashing

TEST(SchematicEditing, DuplicatesOfTheSelectionBecomeTheSelectionMovedByTheOffset) {
    EditRig rig;
    CInstCustom& root = *rig.synth.GetRootModule();
    const InstHandle first = rig.View().AddPrimitive({80, 40}, kBodyType, nullptr);
    const InstHandle second = rig.View().AddPrimitive({240, 160}, kBodyType, nullptr);
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    const std::size_t before = root.GetContents().GetComponents().size();

    rig.View().SetSelection({});
    rig.View().DuplicateSelection(16, 8);
    EXPECT_EQ(root.GetContents().GetComponents().size(), before) << "an empty selection changes nothing";

    // Selected against the order in which they were placed, so the checks can tell whether the
    // copies follow the selection or the module's list.
    rig.View().SetSelection({second, first});
    const int secondX = second.Get()->GetX(), secondY = second.Get()->GetY();
    const int firstX = first.Get()->GetX(), firstY = first.Get()->GetY();
    rig.View().DuplicateSelection(16, 8);
    ASSERT_EQ(root.GetContents().GetComponents().size(), before + 2);
    // The selection now holds the copies in place of the originals, so copies[0] belongs to second
    // and copies[1] to first.
    const std::vector<InstHandle> copies = rig.View().GetSelection();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0].Get(), second.Get());
    EXPECT_NE(copies[1].Get(), first.Get());
    EXPECT_EQ(copies[0].Get()->GetTypeId(), kBodyType);
    EXPECT_EQ(copies[0].Get()->GetParent(), &root);
    // In the selection's order, 2 and 1 grid units on at zoom 8; the originals stay.
    EXPECT_EQ(copies[0].Get()->GetX(), secondX + 2);
    EXPECT_EQ(copies[0].Get()->GetY(), secondY + 1);
    EXPECT_EQ(copies[1].Get()->GetX(), firstX + 2);
    EXPECT_EQ(copies[1].Get()->GetY(), firstY + 1);
    EXPECT_EQ(first.Get()->GetX(), firstX);
    EXPECT_EQ(second.Get()->GetY(), secondY);
}

// Records the redraws a flash asks for and the first selected entry's mark at each.
class FlashWatchingWindow : public CSchematicWnd {
public:
    struct Step {
        std::string what;
        BYTE mark;
        // Lets the test compare the whole recorded sequence with one expected vector, order and
        // marks included.
        bool operator==(const Step&) const = default;
    };
    // The three overrides note the request and draw nothing. Each reads the mark at the moment of
    // the call, which is how a mark that is set and cleared within one flash becomes visible.
    void RebuildBackBuffer() override { steps.push_back({"rebuild", Mark()}); }
    void RedrawRect(const Gdiplus::Rect& area) override {
        steps.push_back({"area", Mark()});
        areas.push_back(area);
    }
    void RedrawNow() override { steps.push_back({"whole window", Mark()}); }
    // 0xff stands for an empty selection and so cannot be mistaken for the 0 and 1 of an unmarked
    // and a marked entry.
    BYTE Mark() {
        const std::vector<InstHandle> selection = GetModifier().GetSelection();
        return selection.empty() ? BYTE(0xff) : selection.front().GetFlag();
    }
    std::vector<Step> steps;
    std::vector<Gdiplus::Rect> areas;
};

TEST(SchematicEditing, AFlashMarksTheFirstSelectedForTheSelectionsRedrawThenRepaintsWithoutIt) {
    ScopedRunMode editor{0};
    CSynth synth;
    synth.GetRootModule()->SetZoom(8);
    synth.GetRootModule()->SetViewOffset(PointF(0, 0));
    FlashWatchingWindow window;
    window.AttachSynth(&synth);
    const InstHandle first = window.GetModifier().AddPrimitive({80, 40}, kBodyType, nullptr);
    const InstHandle second = window.GetModifier().AddPrimitive({240, 160}, kBodyType, nullptr);
    ASSERT_FALSE(first.IsEmpty());

    window.GetModifier().SetSelection({});
    // Attaching, placing and selecting may have asked for redraws as well, so the record is
    // emptied right before each flash.
    window.steps.clear();
    window.GetModifier().FlashSelection();
    EXPECT_TRUE(window.steps.empty()) << "nothing selected, nothing flashed";

    window.GetModifier().SetSelection({first, second});
    window.steps.clear();
    window.GetModifier().FlashSelection();
    using Step = FlashWatchingWindow::Step;
    // The back buffer is rebuilt while the mark is still 0, the selection's area is redrawn with
    // it at 1, and the whole window follows once it is 0 again, so no mark is left on the screen.
    EXPECT_EQ(window.steps, (std::vector<Step>{{"rebuild", 0}, {"area", 1}, {"whole window", 0}}));
    ASSERT_EQ(window.areas.size(), 1u);
    const RectF selection = window.GetSelectionWindowRect(true);
    // The window's rectangle is in floats and the redrawn area in whole pixels, so a difference of
    // up to one pixel is allowed.
    EXPECT_NEAR(window.areas[0].X, selection.X, 1);
    EXPECT_NEAR(window.areas[0].GetRight(), selection.GetRight(), 1);
    const std::vector<InstHandle> after = window.GetModifier().GetSelection();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].GetFlag(), 0);
    EXPECT_EQ(after[1].GetFlag(), 0) << "only the first entry is ever marked";
    window.AttachSynth(nullptr);
}

}  // namespace

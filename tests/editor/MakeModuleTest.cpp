// "Make Module": the new module's place, the copies and their links inside, the ports made for
// the links across the set's border, the recorded action's undo and redo, the refusals; and the
// search of synchronised copies an edit is replicated into.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/ModuleNesting.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/actions/CActionMakeModule.h"
#include "modules/CInstCustom.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/FreedComponent.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

namespace {

using Gdiplus::PointF;
using qm::test::ScopedRunMode;

// A converter with one Float input and one Float output.
constexpr std::int16_t kConverterType = 410;
constexpr std::int16_t kInputPortType = 138;
constexpr std::int16_t kOutputPortType = 139;

struct MakeModuleRig {
    MakeModuleRig() {
        // At zoom 8 and with no view offset, one unit of module coordinates is 8 pixels, which is
        // why the placement checks divide pixel bounds by 8.
        root->SetZoom(8);
        root->SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
    }
    // The body runs before any member is destroyed, so the window lets go of the synth while both
    // are still whole.
    ~MakeModuleRig() { window.AttachSynth(nullptr); }
    CSchematicModifier& View() { return window.GetModifier(); }
    // Without a parent the component goes into the root. The contents own it; the returned pointer
    // is only borrowed and dies with the component.
    CInst* Add(int x, int y, CInstCustom* parent = nullptr) {
        CInstCustom* in = parent ? parent : root;
        return in->GetContents().AddComponent(CreateComponent(kConverterType, &synth, in, std::int16_t(x), std::int16_t(y)));
    }
    // Joins output 0 to input 0. The link goes into the parent of `from`, so both components must
    // sit in the same module.
    CLink* Link(CInst* from, CInst* to) {
        auto* output = static_cast<CConnectorOut*>(from->GetOutputForLink(0));
        return from->GetParent()->AddLink(output, AsInput(to->GetInputForLink(0)));
    }
    // The whole root as its archive bytes. Equal bytes before an edit and after its undo mean that
    // whatever Save writes, including its order, came back.
    std::vector<std::uint8_t> Saved() {
        return qm::test::StoreToBytes([&](CArchive& ar) { root->Save(ar); });
    }
    // Looks at direct children only and keeps their order in the contents, so copies[0] and
    // copies[1] can be matched to the components in the order they were added.
    static std::vector<CInst*> OfType(CInstCustom& module, std::int16_t type) {
        std::vector<CInst*> found;
        for (const auto& component : module.GetContents().GetComponents())
            if (component->GetTypeId() == type) found.push_back(component.get());
        return found;
    }
    // The components whose output 0 feeds the input, in the input's link order.
    static std::vector<CInst*> SourcesOf(CConnectorBase* input) {
        std::vector<CInst*> sources;
        for (CLink* link : input->GetLinks()) sources.push_back(link->GetSource()->GetOwner());
        return sources;
    }
    static std::vector<CInst*> TargetsOf(CConnectorBase* output) {
        std::vector<CInst*> targets;
        for (CLink* link : output->GetLinks()) targets.push_back(link->GetTargetOwner());
        return targets;
    }

    // Members are built in this order and destroyed in reverse: the run mode is set before the
    // synth exists, root is read from a finished synth, and the window goes before the synth.
    ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CSchematicWnd window;
};

TEST(MakeModule, TwoLinkedComponentsWithAnIncomingLinkBecomeAModuleWithOnePortAndTheSameLinksInside) {
    MakeModuleRig rig;
    CInst* outside = rig.Add(2, 12);
    CInst* a = rig.Add(30, 10);
    CInst* b = rig.Add(42, 14);
    rig.Link(outside, a);
    rig.Link(a, b);
    const Gdiplus::RectF bounds = rig.View().GetComponentsBounds({InstHandle(a), InstHandle(b)}, false, false, false);

    const InstHandle made = rig.View().MakeModule({InstHandle(a), InstHandle(b)});
    auto* module = dynamic_cast<CInstCustom*>(made.Get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetParent(), rig.root);
    EXPECT_EQ(rig.root->GetContents().GetComponentCount(), 4) << "the sources stay until the action takes them out";
    // x is the middle of the set less 32 pixels, which is 4 units at zoom 8, and is rounded. y is
    // the set's top edge with the fraction cut off, not rounded.
    EXPECT_EQ(module->GetX(), WORD(std::lround((bounds.X + bounds.Width / 2 - 32) / 8)));
    EXPECT_EQ(module->GetY(), WORD(bounds.Y / 8));

    const std::vector<CInst*> copies = MakeModuleRig::OfType(*module, kConverterType);
    ASSERT_EQ(copies.size(), 2u);
    const Gdiplus::RectF first = copies[0]->GetBodyRect(1), second = copies[1]->GetBodyRect(1);
    EXPECT_EQ(first.X, 20) << "the group starts 20 units from the module's left";
    EXPECT_EQ(first.Y, 3);
    // a and b were added at (30, 10) and (42, 14), so the copies land at (20, 3) and (32, 7): one
    // shift for the whole group.
    EXPECT_EQ(second.X - first.X, 12) << "the copies keep their places to each other";
    EXPECT_EQ(second.Y - first.Y, 4);
    EXPECT_EQ(MakeModuleRig::SourcesOf(copies[1]->GetInputForLink(0)), std::vector<CInst*>{copies[0]});

    const std::vector<CInst*> ports = MakeModuleRig::OfType(*module, kInputPortType);
    // Of the two links only outside to a crosses the border and needs a port; a to b has both ends
    // in the set and is copied as a plain link.
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0]->GetX(), 4);
    EXPECT_EQ(ports[0]->GetY(), 4);
    EXPECT_EQ(MakeModuleRig::TargetsOf(ports[0]->GetOutputForLink(0)), std::vector<CInst*>{copies[0]});
    ASSERT_EQ(module->GetInputCount(), 1u);
    EXPECT_EQ(MakeModuleRig::SourcesOf(module->GetInputForLink(0)), std::vector<CInst*>{outside});
    EXPECT_EQ(MakeModuleRig::TargetsOf(outside->GetOutputForLink(0)), (std::vector<CInst*>{module, a}))
        << "in the replaced link's place";
}

// Links coming in are grouped by their source output, so two links from one output share a port.
// Links going out get a port for each outside target, even when one output feeds them both.
TEST(MakeModule, PortsFollowTheGroupingOfBorderLinksBySourceComingInAndByTargetGoingOut) {
    struct Case {
        const char* name;
        bool incoming;
    };
    for (const Case c : {Case{"one outside output into two selected inputs", true},
                         Case{"one selected output to two outside inputs", false}}) {
        SCOPED_TRACE(c.name);
        MakeModuleRig rig;
        CInst* a = rig.Add(30, 10);
        CInst* b = rig.Add(30, 20);
        CInst* first = rig.Add(2, 10);
        CInst* second = rig.Add(2, 20);
        if (c.incoming) {
            rig.Link(first, a);
            rig.Link(first, b);
        } else {
            rig.Link(a, first);
            rig.Link(a, second);
        }
        auto* module = dynamic_cast<CInstCustom*>(rig.View().MakeModule({InstHandle(a), InstHandle(b)}).Get());
        ASSERT_NE(module, nullptr);
        const std::vector<CInst*> copies = MakeModuleRig::OfType(*module, kConverterType);
        ASSERT_EQ(copies.size(), 2u);
        if (c.incoming) {
            const std::vector<CInst*> ports = MakeModuleRig::OfType(*module, kInputPortType);
            ASSERT_EQ(ports.size(), 1u) << "one port feeds both copies";
            EXPECT_EQ(MakeModuleRig::TargetsOf(ports[0]->GetOutputForLink(0)), (std::vector<CInst*>{copies[0], copies[1]}));
            EXPECT_EQ(module->GetInputCount(), 1u);
            // Two border links became one link to the module. It stands ahead of the links to a
            // and b, which remain until the action removes those components.
            EXPECT_EQ(MakeModuleRig::TargetsOf(first->GetOutputForLink(0)), (std::vector<CInst*>{module, a, b}));
        } else {
            const std::vector<CInst*> ports = MakeModuleRig::OfType(*module, kOutputPortType);
            ASSERT_EQ(ports.size(), 2u) << "one port per outside target";
            const int x = ports[0]->GetX();
            // a and b share x = 30, so the group is one body wide: left edge 20, plus that width,
            // plus 10. The ports start at y 4 and follow 4 units apart.
            EXPECT_EQ(x, 20 + int(copies[0]->GetBodyRect(1).Width) + 10) << "right of the copies by 10 units";
            EXPECT_EQ(ports[0]->GetY(), 4);
            EXPECT_EQ(ports[1]->GetY(), 8);
            for (CInst* port : ports) EXPECT_EQ(MakeModuleRig::SourcesOf(port->GetInputForLink(0)), std::vector<CInst*>{copies[0]});
            ASSERT_EQ(module->GetOutputCount(), 2u);
            EXPECT_EQ(MakeModuleRig::SourcesOf(first->GetInputForLink(0)), (std::vector<CInst*>{module, a}));
            EXPECT_EQ(MakeModuleRig::SourcesOf(second->GetInputForLink(0)), (std::vector<CInst*>{module, a}));
        }
    }
}

TEST(MakeModule, UndoPutsTheSourcesBackByteForByteAndRedoTakesThemOutAgain) {
    MakeModuleRig rig;
    CInst* outside = rig.Add(2, 12);
    CInst* a = rig.Add(30, 10);
    CInst* b = rig.Add(42, 14);
    CInst* after = rig.Add(70, 14);
    rig.Link(outside, a);
    rig.Link(a, b)->MakePoints().Add(36, 20);
    rig.Link(b, after);
    const std::vector<std::uint8_t> before = rig.Saved();
    // The action is given no list of components: it gets the view and works on the selection,
    // which must be set first.
    rig.View().SetSelection({InstHandle(a), InstHandle(b)});

    CUndoStack stack;
    // Push applies the action as well as storing it: the checks below already find the sources
    // gone and the module in the root.
    stack.Push(std::make_unique<CActionMakeModule>(&rig.View()));
    const auto* action = static_cast<const CActionMakeModule*>(stack.GetDone().back().get());
    CInst* module = action->GetModule().Get();
    ASSERT_NE(module, nullptr);
    const auto components = [&] {
        std::vector<CInst*> list;
        for (const auto& component : rig.root->GetContents().GetComponents()) list.push_back(component.get());
        return list;
    };
    EXPECT_EQ(components(), (std::vector<CInst*>{outside, after, module}));
    EXPECT_EQ(MakeModuleRig::SourcesOf(after->GetInputForLink(0)), std::vector<CInst*>{module});
    const CLink* inner = MakeModuleRig::OfType(*static_cast<CInstCustom*>(module), kConverterType)[1]->GetInputForLink(0)->GetLinks()[0];
    ASSERT_NE(inner->GetPoints(), nullptr) << "bend points go with the copied link";
    // The point gets the same shift as the copies: a's left edge moves to 20, so with that edge at
    // 30 the point's x goes from 36 to 26.
    EXPECT_EQ(inner->GetPoints()->GetX(0), 36 + 20 - int(a->GetBodyRect(1).X)) << "moved with the copies";

    ASSERT_TRUE(stack.Undo());
    // Undo puts a and b back between outside and after, where they stood. Appending them at the
    // end would fail this comparison.
    EXPECT_EQ(components(), (std::vector<CInst*>{outside, a, b, after}));
    EXPECT_EQ(rig.Saved(), before);
    ASSERT_TRUE(stack.Redo());
    // Redo puts back the same module object instead of building another one, so the pointer taken
    // after the first run still matches.
    EXPECT_EQ(components(), (std::vector<CInst*>{outside, after, module}));
    EXPECT_EQ(MakeModuleRig::SourcesOf(after->GetInputForLink(0)), std::vector<CInst*>{module});
    ASSERT_TRUE(stack.Undo());
    EXPECT_EQ(rig.Saved(), before);
}

// Applied, the action owns the selection it took out (the module holds copies); undone, the new
// module it took out. Each is freed with the stack, and only then.
TEST(MakeModule, AppliedItOwnsTheSelectionAndUndoneTheNewModule) {
    for (const bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "undone" : "applied");
        MakeModuleRig rig;
        bool freed[2] = {};
        CInst* selected[2] = {};
        for (int i = 0; i < 2; ++i) {
            selected[i] = rig.root->GetContents().AddComponent(std::make_unique<FreedComponent>(&rig.synth, rig.root, freed[i]));
            selected[i]->MoveBy(std::int16_t(10 + 12 * i), 10);
        }
        rig.View().SetSelection({InstHandle(selected[0]), InstHandle(selected[1])});
        {
            CUndoStack stack;
            stack.Push(std::make_unique<CActionMakeModule>(&rig.View()));
            const CInst* module = static_cast<const CActionMakeModule*>(stack.GetDone().back().get())->GetModule().Get();
            ASSERT_NE(module, nullptr);
            if (undone) {
                ASSERT_TRUE(stack.Undo());
            }
            EXPECT_FALSE(freed[0] || freed[1]) << "held while the action lives";
            EXPECT_EQ(rig.root->GetContents().Contains(module), !undone);
        }
        // Applied, the sources belonged to the action and went with it. Undone, they are back in
        // the root and outlive the stack.
        EXPECT_EQ(freed[0], !undone);
        EXPECT_EQ(freed[1], !undone);
        EXPECT_EQ(rig.root->GetContents().GetComponentCount(), undone ? 2 : 1);
    }
}

TEST(MakeModule, AnEmptySelectionRecordsNothingAndTooDeepANestingIsRefusedWithNothingChanged) {
    MakeModuleRig rig;
    CapturingMessageSink sink;
    EXPECT_TRUE(rig.View().MakeModule({}).IsEmpty());
    EXPECT_EQ(rig.window.GetActionFactory().MakeModule(&rig.View()), nullptr);

    // A chain of modules as deep as the bound allows: one more level inside is refused.
    CInstCustom* deepest = rig.root;
    // Counting starts at 1 for the root, so the loop adds one module fewer than the bound and the
    // deepest stands exactly at it.
    for (int level = 1; level < kMaxModuleNesting; ++level)
        deepest = static_cast<CInstCustom*>(
            deepest->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &rig.synth, deepest, 4, 4)));
    deepest->SetZoom(8);
    rig.synth.SwitchToModule(deepest);
    CInst* component = rig.Add(30, 10, deepest);
    rig.View().SetSelection({InstHandle(component)});
    rig.window.PerformAction(rig.window.GetActionFactory().MakeModule(&rig.View()));
    EXPECT_EQ(rig.window.GetRecording().GetUndoStack().GetCount(), 0u);
    EXPECT_EQ(deepest->GetContents().GetComponentCount(), 1);
    ASSERT_FALSE(sink.MessageBoxes().empty());
    EXPECT_NE(std::string(sink.MessageBoxes().back().text).find("nested deeper than 1000 levels"), std::string::npos);
    rig.synth.SwitchToModule(rig.root);
}

TEST(MakeModule, AComponentThatFailsToCloneIsLeftOutAndNoLinkOrPortIsMadeForIt) {
    MakeModuleRig rig;
    CapturingMessageSink sink;
    CInst* outside = rig.Add(2, 12);
    CInst* a = rig.Add(30, 10);
    CInst* after = rig.Add(70, 10);
    // A type the factory does not make, so its record does not read back.
    auto* unknown = static_cast<ScriptedComponent*>(
        rig.root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&rig.synth, rig.root)));
    unknown->MoveBy(40, 10);
    unknown->AddInput(2);
    unknown->AddOutput(2);
    // The links cover three kinds: unknown to after leaves the set, a to unknown lies inside it,
    // outside to a enters it. Only the last needs no copy of unknown, so only it is carried over.
    ConnectComponents(*rig.root, unknown->Out(0), *AsInput(after->GetInputForLink(0)));
    ConnectComponents(*rig.root, *static_cast<CConnectorOut*>(a->GetOutputForLink(0)), unknown->In(0));
    rig.Link(outside, a);

    auto* module = dynamic_cast<CInstCustom*>(rig.View().MakeModule({InstHandle(a), InstHandle(unknown)}).Get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetContents().GetComponentCount(), 2) << "the one copy and the input port";
    EXPECT_EQ(module->GetContents().GetLinks().size(), 1u) << "only the port's link to the copy";
    EXPECT_EQ(module->GetOutputCount(), 0u) << "no port for the link of the missing copy";
    // after keeps its one link. Had a port been made for it, the module would show up here as a
    // source too.
    EXPECT_EQ(MakeModuleRig::SourcesOf(after->GetInputForLink(0)), std::vector<CInst*>{unknown});
}

TEST(MakeModule, MadeInOneSynchronisedCopyItIsMadeInTheOtherCopiesToo) {
    MakeModuleRig rig;
    std::vector<CInstCustom*> copies;
    // Two modules with sync id 9 and the same contents, side by side at x = 4 and x = 24. An edit
    // in one is to be repeated in the other.
    for (int i = 0; i < 2; ++i) {
        auto* copy = static_cast<CInstCustom*>(
            rig.root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &rig.synth, rig.root, WORD(4 + 20 * i), 4)));
        copy->SetSyncId(9);
        copy->SetZoom(8);
        copy->SetViewOffset(PointF(0, 0));
        CInst* source = rig.Add(2, 12, copy);
        rig.Link(source, rig.Add(30, 10, copy));
        copies.push_back(copy);
    }
    rig.synth.SwitchToModule(copies[0]);
    // Index 1 is the second converter, the link's target. Index 0, its source, stays out of the
    // selection, so the link crosses the new module's border.
    const auto& inFirst = copies[0]->GetContents().GetComponents();
    rig.View().SetSelection({InstHandle(inFirst[1].get())});
    rig.window.PerformAction(rig.window.GetActionFactory().MakeModule(&rig.View()));
    EXPECT_EQ(rig.window.GetRecording().GetUndoStack().GetDoneCount(), 2u) << "the edit and its clone for the other copy";
    for (CInstCustom* copy : copies) {
        // Type 1 is also what the test gives the CInstCustom objects it builds. OfType looks at
        // direct children, so the synchronised copy itself is not counted.
        const std::vector<CInst*> made = MakeModuleRig::OfType(*copy, 1);
        ASSERT_EQ(made.size(), 1u);
        // Each copy began with two converters: one moved into the new module and one stayed. The
        // link between them gives the module its single input.
        EXPECT_EQ(MakeModuleRig::OfType(*copy, kConverterType).size(), 1u) << "the source went into the module";
        EXPECT_EQ(static_cast<CInstCustom*>(made[0])->GetInputCount(), 1u);
    }
    rig.synth.SwitchToModule(rig.root);
}

// Records the copy each clone was made for.
class CopyLoggingAction : public CAction {
public:
    explicit CopyLoggingAction(std::vector<CInst*>& log) : m_log(log) {}
    void Apply() override {}
    void Revert() override {}
    // Const, yet it can append, because the log is held by reference. Clones write to the same
    // log, which must outlive them all.
    std::unique_ptr<CAction> CloneForCopy(const InstHandle&, const InstHandle& copy) const override {
        m_log.push_back(copy.Get());
        return std::make_unique<CopyLoggingAction>(m_log);
    }

private:
    std::vector<CInst*>& m_log;
};

TEST(ReplicateForSyncedCopies, CopiesInsideOtherCopiesAreFoundAndNothingInsideTheSourceIs) {
    MakeModuleRig rig;
    const auto module = [&](CInstCustom* parent, std::int16_t syncId) {
        auto* made = static_cast<CInstCustom*>(
            parent->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &rig.synth, parent, 4, 4)));
        made->SetSyncId(syncId);
        return made;
    };
    // insideSource, copyInB and copyInPlain share id 5 with the source. The last two count
    // whatever their parents are, one in a synchronised module and one in a module with id 0.
    // insideSource is skipped because it lies within the source itself.
    CInstCustom* outerA = module(rig.root, 7);
    CInstCustom* source = module(outerA, 5);
    CInstCustom* insideSource = module(source, 5);
    CInstCustom* outerB = module(rig.root, 7);
    CInstCustom* copyInB = module(outerB, 5);
    CInstCustom* plain = module(rig.root, 0);
    CInstCustom* copyInPlain = module(plain, 5);
    (void)insideSource;

    std::vector<CInst*> log;
    const CopyLoggingAction action(log);
    const auto clones = rig.View().ReplicateForSyncedCopies(action, InstHandle(source));
    // The order is checked too: the copies come as their parents stand in the root, outerB before
    // plain.
    EXPECT_EQ(log, (std::vector<CInst*>{copyInB, copyInPlain}));
    ASSERT_EQ(clones.size(), 2u);
    for (const auto& clone : clones) EXPECT_TRUE(clone->IsGrouped());

    log.clear();
    EXPECT_TRUE(rig.View().ReplicateForSyncedCopies(action, InstHandle(rig.Add(2, 2))).empty());
    EXPECT_TRUE(log.empty()) << "a component that is no module has no copies";
}

}  // namespace

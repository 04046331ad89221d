/*
 * Tests how a component's position is written as a path of indexes below an ancestor, and how such
 * a path is resolved back to the component. Paths run from the component upwards, while the stored
 * form puts the element count in front, and the helpers PathOf, Stored and Resolve chain these
 * steps for the tests. Damaged input, the nesting bound, automatic panel parts, exports and copies
 * each get a test. The last two tests follow paths into a property panel, which may have to be
 * built on the way and is marked as in use by setting `pinned`.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/frontpanel/CInstColor.h"
#include "components/frontpanel/CModulePropertiesLink.h"
#include "core/CSynth.h"
#include "core/SynthSessionState.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "support/PropertyRig.h"
#include "support/WirelessSchematic.h"

namespace {

using Path = std::vector<std::int32_t>;

// The stored form: the count first.
Path Stored(const Path& path) {
    // The braces make a vector of one element that holds the count; parentheses would make that
    // many zeros. {2, 1, 3} becomes {3, 2, 1, 3}.
    Path stored{static_cast<std::int32_t>(path.size())};
    stored.insert(stored.end(), path.begin(), path.end());
    return stored;
}

CInst* Resolve(CInst* root, const Path& stored, bool build = false) {
    // The result starts out as the root, not empty, so the check below also proves that a failed
    // call clears it.
    InstHandle out(root);
    const bool found = ResolveInstIndexPath(out, InstHandle(root), stored.data(), stored.size(), build);
    EXPECT_EQ(found, !out.IsEmpty());
    return out.Get();
}

Path PathOf(CInst* component, CInst* ancestor, bool* found = nullptr) {
    // The -7 is a leftover that must vanish: success has to replace the old content and failure
    // has to empty it.
    Path path{-7};
    const bool ok = InstHandle(component).GetInstIndexPath(InstHandle(ancestor), path);
    if (found) *found = ok;
    return path;
}

// Components that copy through their records (Float converters).
struct Nest : WirelessSchematic {
    Nest() {
        // Three converters take root indexes 0 to 2, so that the indexes on the way down to `deep`
        // are 3, 1 and 2. All differ, and a path in the wrong order cannot pass.
        for (int i = 0; i < 3; ++i) Converter(*root);
        outer = Module(*root);  // root index 3
        Converter(*outer);
        inner = Module(*outer);  // outer index 1
        leaf = Converter(*inner);
        Converter(*inner);
        deep = Converter(*inner);  // inner index 2
    }
    CInst* Converter(CInstCustom& parent) {
        constexpr std::int16_t kConverterType = 410;
        return parent.GetContents().AddComponent(CreateComponent(kConverterType, &synth, &parent, 4, 4));
    }
    CInstCustom* outer;
    CInstCustom* inner;
    CInst* leaf;
    CInst* deep;
};

TEST(InstHandlePaths, APathCountsFromTheComponentUpToTheAncestorAndResolvesBack) {
    Nest n;
    struct Case {
        CInst* component;
        CInst* ancestor;
        Path path;
    };
    // A component is its own ancestor with an empty path. That counts as success, so the returned
    // flag, not the path's length, tells it from a failure.
    const Case cases[] = {
        {n.deep, n.inner, {2}},       {n.deep, n.outer, {2, 1}}, {n.deep, n.root, {2, 1, 3}},
        {n.inner, n.root, {1, 3}},    {n.root, n.root, {}},      {n.leaf, n.leaf, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        bool found = false;
        EXPECT_EQ(PathOf(c.component, c.ancestor, &found), c.path);
        EXPECT_TRUE(found);
        EXPECT_EQ(Resolve(c.ancestor, Stored(c.path)), c.component);
    }
    bool found = true;
    EXPECT_EQ(PathOf(n.outer, n.inner, &found), Path{}) << "the ancestor is below it";
    EXPECT_FALSE(found);
    Path none;
    EXPECT_FALSE(InstHandle(nullptr).GetInstIndexPath(InstHandle(n.root), none));
}

TEST(InstHandlePaths, ADamagedStoredPathResolvesToNothingAndReadsNoFurtherThanItsLength) {
    Nest n;
    struct Case {
        const char* what;
        Path stored;
        std::size_t length;
    };
    // The length includes the count element, so a count of 3 needs a length of 4. In the second
    // case the fourth element does exist, but the length given hides it and it must not be used.
    // {2, 0, 0} first reaches the converter at root index 0 and then asks for a child of it.
    const Case cases[] = {
        {"a count beyond the elements", {3, 2, 1}, 3},
        {"a count beyond the length given", {3, 2, 1, 3}, 3},
        {"a negative count", {-1, 2}, 2},
        {"a negative index", {1, -1}, 2},
        {"an index past the contents and panels", {1, 99}, 2},
        {"a step below a component that is no module", {2, 0, 0}, 3},
        {"a count above the nesting bound", {1001, 0}, 2},
        {"an empty array", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstHandle out(n.leaf);
        EXPECT_FALSE(ResolveInstIndexPath(out, InstHandle(n.root), c.stored.data(), c.length, true));
        EXPECT_TRUE(out.IsEmpty());
    }
    InstHandle out(n.leaf);
    EXPECT_FALSE(ResolveInstIndexPath(out, InstHandle(n.root), nullptr, 4, true));
    // Resolving reads the indexes from the back: 3 leads to `outer`, 1 to `inner` and 2 to `deep`.
    const Path good{3, 2, 1, 3};
    EXPECT_FALSE(ResolveInstIndexPath(out, InstHandle(nullptr), good.data(), good.size(), true));
    EXPECT_TRUE(ResolveInstIndexPath(out, InstHandle(n.root), good.data(), good.size(), false));
    EXPECT_EQ(out.Get(), n.deep);
}

TEST(InstHandlePaths, WalksDeeperThanTheNestingBoundFail) {
    WirelessSchematic s;
    CInstCustom* level = s.root;
    // 1001 nested modules put the bottom component 1002 steps below the root, which is more than a
    // walk may take.
    for (int depth = 0; depth < 1001; ++depth) level = s.Module(*level);
    ScriptedComponent* bottom = s.Scripted(*level);
    bool found = true;
    EXPECT_EQ(PathOf(bottom, s.root, &found), Path{});
    EXPECT_FALSE(found);
    bool nearFound = false;
    // Three steps up from the same component still work, so the bound applies to the steps walked
    // and not to the depth at which the component lies.
    EXPECT_EQ(PathOf(bottom, level->GetParent()->GetParent(), &nearFound), (Path{0, 0, 0}));
    EXPECT_TRUE(nearFound);
}

TEST(InstHandlePaths, TheAutomaticPanelsPartsFollowTheContentsOnlyWhileTheirPanelIsOn) {
    WirelessSchematic s;
    CInstCustom* module = s.Module(*s.root);
    for (int i = 0; i < 5; ++i) s.Scripted(*module);
    module->EnsureFrontPanel();
    module->EnsurePropertiesPanel();
    const InstHandle handle(module);
    struct Part {
        InstHandle part;
        std::int32_t index;
    };
    // With five components at 0 to 4, the automatic parts take 5 to 9. The properties panel owns 6
    // and 9, the front panel 5, 7 and 8.
    const Part parts[] = {
        {handle.GetFrontPanelGui(), 5},       {handle.GetPropertiesPanelGui(), 6},
        {handle.GetFrontPanelWirelessIn(), 7}, {handle.GetFrontPanelWirelessOut(), 8},
        {handle.GetPropertiesPanelWirelessOut(), 9},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.index);
        ASSERT_FALSE(p.part.IsEmpty());
        EXPECT_EQ(PathOf(p.part.Get(), module), Path{p.index});
        EXPECT_EQ(PathOf(p.part.Get(), s.root), (Path{p.index, 0}));
        EXPECT_EQ(Resolve(module, Stored({p.index})), p.part.Get());
    }
    module->DisablePropertiesPanel();
    EXPECT_EQ(Resolve(module, Stored({6})), nullptr) << "properties panel off";
    EXPECT_EQ(Resolve(module, Stored({9})), nullptr);
    // Switching one panel off leaves gaps at 6 and 9; the other panel's parts keep their indexes.
    EXPECT_EQ(Resolve(module, Stored({5})), parts[0].part.Get());
    EXPECT_EQ(Resolve(module, Stored({10})), nullptr);
}

TEST(InstHandlePaths, AnExportCountsPositionsWithoutTheModulesItLeavesOut) {
    WirelessSchematic s;
    CInstCustom* first = s.Module(*s.root);
    CInstCustom* second = s.Module(*s.root);
    ScriptedComponent* after = s.Scripted(*s.root);
    ScriptedComponent* inside = s.Scripted(*first);
    first->SetExcludedFromExport(true);
    second->SetExcludedFromExport(true);
    EXPECT_EQ(PathOf(after, s.root), Path{2}) << "outside an export";
    s.synth.Session().SetExportSaving(true);
    // Both excluded modules stood before it, at 0 and 1, so index 2 drops to 0 while the export
    // flag is set.
    EXPECT_EQ(PathOf(after, s.root), Path{0});
    bool found = true;
    EXPECT_EQ(PathOf(inside, s.root, &found), Path{});
    EXPECT_FALSE(found) << "inside a module left out";
    Path none;
    EXPECT_FALSE(InstHandle(first).GetInstIndexPath(InstHandle(s.root), none));
    s.synth.Session().SetExportSaving(false);
}

TEST(InstHandlePaths, ACopyIsFoundAtTheSamePlaceBelowTheOtherRoot) {
    Nest n;
    CInstCustom* copy = static_cast<CInstCustom*>(InstHandle(n.outer).Duplicate().Get());
    ASSERT_NE(copy, nullptr);
    const InstHandle source(n.outer), target(copy);
    EXPECT_EQ(source.MapToCopy(source, target), target);
    CInst* copiedInner = copy->GetContents().GetComponent(1);
    // `deep` lies at {2, 1} below `outer`, so its counterpart is component 2 of component 1 in the
    // copy.
    EXPECT_EQ(InstHandle(n.deep).MapToCopy(source, target).Get(), static_cast<CInstCustom*>(copiedInner)->GetContents().GetComponent(2));
    // A copy that lacks the place maps to nothing.
    static_cast<CInstCustom*>(copiedInner)->GetContents().RemoveComponent(static_cast<CInstCustom*>(copiedInner)->GetContents().GetComponent(2));
    EXPECT_TRUE(InstHandle(n.deep).MapToCopy(source, target).IsEmpty());
    EXPECT_TRUE(InstHandle(n.leaf).MapToCopy(InstHandle(n.root), target).IsEmpty()) << "not below the copy's root";
}

// A colour property component inside a module, its panel built by opening it.
struct ColourPanel {
    ColourPanel() {
        colour = rig.Add<CInstColor>(403);
        colour->TogglePanel();
        link = colour->GetPropertiesLink();
        // Cleared after opening, so that a pin seen later can come only from the call under test.
        link->pinned = false;
    }
    CInst* PanelComponent(int index) const { return link->GetPanel()->GetContents().GetComponent(index); }
    qm::test::PropertyRig rig;
    CInstColor* colour = nullptr;
    CModulePropertiesLink* link = nullptr;
};

TEST(InstHandlePaths, APathPassesIntoAPropertyPanelFromItsComponentAndKeepsThePanel) {
    ColourPanel p;
    ASSERT_NE(p.link->GetPanel(), nullptr);
    CInst* inside = p.PanelComponent(1);
    const Path path = PathOf(inside, p.rig.synth.GetRootModule());
    // The panel module itself adds no step: index 1 inside the panel is followed directly by the
    // index of the colour component that owns it.
    EXPECT_EQ(path, (Path{1, p.colour->GetIndex(), p.rig.module->GetIndex()}));
    EXPECT_TRUE(p.link->pinned) << "the walk keeps the panel";

    p.link->pinned = false;
    // The released panel stays alive until the test ends, so the link has no panel while the old
    // objects still hold their addresses. The rebuilt component therefore cannot be mistaken for
    // the old one.
    std::unique_ptr<CInst> released = p.link->ReleaseModule();
    EXPECT_EQ(Resolve(p.rig.synth.GetRootModule(), Stored(path), false), nullptr) << "not built, not asked to";
    CInst* rebuilt = Resolve(p.rig.synth.GetRootModule(), Stored(path), true);
    ASSERT_NE(p.link->GetPanel(), nullptr);
    EXPECT_EQ(rebuilt, p.PanelComponent(1));
    EXPECT_TRUE(p.link->pinned);
}

TEST(InstHandlePaths, OnlyComponentsInsideAPropertyPanelMarkItInUse) {
    ColourPanel p;
    // The colour component owns the panel but is not inside it, so it does not count, and the
    // failed calls must leave `pinned` unset.
    EXPECT_FALSE(MarkPropertyPanelInUse(InstHandle(p.colour)));
    EXPECT_FALSE(MarkPropertyPanelInUse(InstHandle(nullptr)));
    EXPECT_FALSE(p.link->pinned);
    EXPECT_TRUE(MarkPropertyPanelInUse(InstHandle(p.PanelComponent(0))));
    EXPECT_TRUE(p.link->pinned);
}

}  // namespace

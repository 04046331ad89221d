/*
 * Checks when two modules count as copies that can be kept synchronised, and how the ids that tie
 * such copies together are assigned, read and renumbered. Three of the tests start from a helper
 * that builds a small module, duplicates it and finds a component's counterpart by index, so that
 * one side can be altered and the handles asked again. The renumbering test builds its own tree,
 * because there it matters which modules lie inside a dropped one and which outside.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineStateData.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "stream/CInstStreamCode.h"
#include "support/CapturingMessageSink.h"

namespace {

constexpr std::int16_t kConverterType = 410;  // one Float input, one Float output
constexpr std::int16_t kAsmCodeType = 22;

// The constructor duplicates last, so the copy contains the links, the code text and the inner
// module. The pointers do not own anything: the components belong to the module contents they were
// added to, under synth's root module.
struct Copies {
    Copies() {
        source = AddModule(*synth.GetRootModule());
        first = Add(*source, kConverterType, 4, 4);
        second = Add(*source, kConverterType, 14, 4);
        third = Add(*source, kConverterType, 24, 4);
        code = static_cast<CInstStreamCode*>(Add(*source, kAsmCodeType, 34, 4));
        CMultiLineStateData state;
        state.text = "nop";
        code->SetStateData(&state);
        inner = AddModule(*source);
        // Connector numbers count the inputs first, so 1 is the converter's single output. Both
        // links end at third's input 0, which gives that input an order of links to compare.
        InstHandle(first).ConnectLink(1, InstHandle(third), 0, false);
        InstHandle(second).ConnectLink(1, InstHandle(third), 0, false);
        copy = static_cast<CInstCustom*>(InstHandle(source).Duplicate().Get());
    }
    CInst* Add(CInstCustom& module, std::int16_t type, int x, int y) {
        return module.GetContents().AddComponent(
            CreateComponent(type, &synth, &module, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
    }
    CInstCustom* AddModule(CInstCustom& parent) {
        return static_cast<CInstCustom*>(
            parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 40, 40)));
    }
    // Relies on the copy keeping the component order: second has index 1 in source, and index 1 in
    // copy is its counterpart. Pass only components that lie directly in source.
    CInst* InCopy(const CInst* original) const { return copy->GetContents().GetComponent(original->GetIndex()); }
    CSynth synth;
    CInstCustom* source;
    CInst *first, *second, *third;
    CInstStreamCode* code;
    CInstCustom* inner;
    CInstCustom* copy;
};

TEST(InstHandleSync, CopiesThatDifferInOneDetailCannotBeSynchronised) {
    struct Case {
        const char* what;
        std::function<void(Copies&)> change;
    };
    const Case cases[] = {
        {"nothing", [](Copies&) {}},
        {"a label", [](Copies& c) { c.InCopy(c.second)->SetLabel("gain"); }},
        {"a label's case", [](Copies& c) {
             // Both sides get a label, so the capital letter is the only difference left.
             c.second->SetLabel("Gain");
             c.InCopy(c.second)->SetLabel("gain");
         }},
        {"a position", [](Copies& c) { c.InCopy(c.first)->MoveBy(1, 0); }},
        {"a link's place at its input", [](Copies& c) {
             // The two links keep their ends and only change their order at third's input, so the
             // order alone has to count as a difference.
             InstHandle(c.InCopy(c.third)).MoveInputLink(0, -1, 0);
         }},
        {"a code text", [](Copies& c) {
             CMultiLineStateData state;
             state.text = "nop\nnop";
             static_cast<CInstStreamCode*>(c.InCopy(c.code))->SetStateData(&state);
         }},
        {"a component inside a sub-module", [](Copies& c) {
             // Both modules still list five components; the extra one sits a level deeper, so the
             // comparison has to descend into sub-modules.
             auto* copiedInner = static_cast<CInstCustom*>(c.InCopy(c.inner));
             c.Add(*copiedInner, kConverterType, 2, 2);
         }},
        {"a link more", [](Copies& c) { InstHandle(c.InCopy(c.first)).ConnectLink(1, InstHandle(c.InCopy(c.second)), 0, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pair for each row, so that one row's change cannot cause the next row's result.
        Copies copies;
        ASSERT_NE(copies.copy, nullptr);
        c.change(copies);
        const bool same = std::string(c.what) == "nothing";
        // Asked both ways round, since a check that walked one side only could miss something
        // extra on the other.
        EXPECT_EQ(InstHandle(copies.source).CanSyncWith(InstHandle(copies.copy)), same);
        EXPECT_EQ(InstHandle(copies.copy).CanSyncWith(InstHandle(copies.source)), same);
    }
    Copies copies;
    EXPECT_FALSE(InstHandle(copies.first).CanSyncWith(InstHandle(copies.InCopy(copies.first)))) << "not modules";
}

TEST(InstHandleSync, ALinkEndItsModuleDoesNotListIsReportedOnTheDebugOutput) {
    CapturingMessageSink sink;
    Copies copies;
    // Both links end at third, which the module holds at place 2, so an index of 77 leads to no
    // component.
    copies.third->SetIndex(77);
    EXPECT_FALSE(InstHandle(copies.source).CanSyncWith(InstHandle(copies.copy)));
    EXPECT_NE(sink.DebugText().find("=============== CanSyncWith failed when comparing links\r\n"), std::string::npos);
    // Puts the index back before copies is destroyed, so that teardown meets the module as it was
    // built.
    copies.third->SetIndex(2);
}

TEST(InstHandleSync, SyncIdsThroughTheHandle) {
    Copies copies;
    const InstHandle source(copies.source), copy(copies.copy), plain(copies.first);
    // Set on the module itself; the handle reads it as 0, and EnsureSyncId then replaces it like a
    // missing id.
    copies.source->SetSyncId(-3);
    EXPECT_EQ(source.GetSyncId(), 0) << "negative ids read as none";
    EXPECT_EQ(source.CountSyncedCopies(), 0);
    source.EnsureSyncId();
    const std::int16_t id = source.GetSyncId();
    EXPECT_GT(id, 0);
    source.EnsureSyncId();
    EXPECT_EQ(source.GetSyncId(), id) << "an id is kept";
    EXPECT_FALSE(source.IsSynced());
    copy.SetSyncId(id);
    EXPECT_TRUE(source.IsSynced());
    EXPECT_TRUE(source.IsSyncedWith(copy));
    EXPECT_FALSE(source.IsSyncedWith(source));
    // The count includes the module asked: source and copy make 2, whereas a module without an id
    // gave 0 above.
    EXPECT_EQ(source.CountSyncedCopies(), 2);
    EXPECT_EQ(InstHandle(copies.inner).FindSyncedAncestor(), source);
    // A converter is not a module, so neither call gives it an id, yet it still finds the
    // synchronised module it lies in.
    plain.SetSyncId(5);
    plain.EnsureSyncId();
    EXPECT_EQ(plain.GetSyncId(), 0);
    EXPECT_TRUE(plain.FindSyncedAncestor() == source);
}

TEST(InstHandleSync, DroppedCopiesStaySynchronisedOnlyAmongThemselves) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    const auto module = [&](CInstCustom& parent, std::int16_t id) {
        auto* made = static_cast<CInstCustom*>(
            parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 4, 4)));
        made->SetSyncId(id);
        return made;
    };
    CInstCustom* original = module(*root, 7);  // what the dropped ones were copied from
    CInstCustom* dropped = module(*root, 0);
    CInstCustom* a = module(*dropped, 7);
    CInstCustom* b = module(*dropped, 7);
    CInstCustom* c = module(*dropped, 9);
    CInstCustom* lone = module(*root, 8);  // dropped too, its partner outside the first dropped module
    module(*root, 8);
    CInstCustom* alsoNine = module(*root, 9);  // c's partner, once c has lost its id

    // The order of the list matters. Inside dropped, a and b share 7 and move to a new common id,
    // which parts them from original, while c has no partner there and falls to 0. By the time
    // alsoNine is looked at, c no longer carries 9, so it falls to 0 as well.
    RenumberSyncIds({InstHandle(dropped), InstHandle(lone), InstHandle(alsoNine)});
    EXPECT_EQ(original->GetSyncId(), 7);
    EXPECT_GT(a->GetSyncId(), 0);
    EXPECT_NE(a->GetSyncId(), 7);
    EXPECT_EQ(a->GetSyncId(), b->GetSyncId());
    EXPECT_EQ(c->GetSyncId(), 0) << "its partner lies outside the first dropped module";
    EXPECT_EQ(lone->GetSyncId(), 0);
    EXPECT_EQ(alsoNine->GetSyncId(), 0);
    EXPECT_EQ(dropped->GetSyncId(), 0);
    RenumberSyncIds({});
}

}  // namespace

/*
 * Holds loading, saving and walking of nested modules to kMaxModuleNesting levels, mostly on a
 * small stack where unbounded recursion would run out. Loading and saving use hand-built bytes,
 * accepted at the bound and refused one level past it. Trees far deeper than that are built in
 * code to check that walks stop at the bound while deletion still reaches every component. Results
 * are carried out of the small-stack calls in captured variables and are mostly checked
 * afterwards.
 */
#include "core/ModuleNesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/SmallStack.h"
#include "support/TestModule.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::RunOnSmallStack;
using qm::test::StoreToBytes;

namespace {

// A module contents record whose levels nest one module each, the outermost contents being the
// first level and the innermost empty.
std::vector<std::uint8_t> NestedBody(int levels) {
    // Each level's contents sit inside its module's record, so the parts before the nested
    // contents come first, from the outside in, and the parts after them follow. Three levels give
    // two leading parts, the empty innermost contents and two trailing parts.
    ArchiveBytes bytes;
    for (int level = 1; level < levels; ++level) {
        bytes.U8(1);
        bytes.U16(1).F32(1.0f).F32(0).F32(0).ShortString("").U16(10).U16(10);
    }
    bytes.U8(0).U16(0);
    for (int level = 1; level < levels; ++level) {
        bytes.I32(6).I32(3).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
        bytes.U16(0);
    }
    return bytes.Get();
}

// The given contents count as level 1, and each step into a lone module adds one. A loop keeps
// deep trees off the stack. The cast requires that a lone component is a module.
int CountLevels(CModuleContents& contents) {
    int levels = 1;
    for (CModuleContents* at = &contents; at->GetComponentCount() == 1;) {
        at = &static_cast<CInstCustom*>(at->GetComponent(0))->GetContents();
        ++levels;
    }
    return levels;
}

TEST(ModuleNestingTest, LoadReadsUpToTheBoundAndRefusesDeeperBodies) {
    struct Case {
        int levels;
        bool loads;
    };
    // The cases sit just below, at and just above the bound, plus one far beyond it that would
    // need very deep recursion if it were not refused early.
    const Case cases[] = {{999, true}, {kMaxModuleNesting, true}, {kMaxModuleNesting + 1, false}, {100000, false}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> body = NestedBody(c.levels);
        CSynth synth;
        TestModule module(&synth);
        std::string refusal;
        std::size_t left = 0;
        RunOnSmallStack([&] {
            try {
                left = LoadFromBytes(body, [&](CArchive& ar) { LoadModuleContents(module.GetContents(), ar, 160); });
            } catch (const CArchiveException& error) {
                // Any other cause gets a text of its own, so it fails both the check for success
                // and the check for the expected refusal.
                refusal = error.m_cause == CArchiveException::badSchema ? error.what() : "another archive error";
            }
        });
        if (c.loads) {
            EXPECT_EQ(refusal, "") << c.levels;
            EXPECT_EQ(left, 0u) << c.levels;
            EXPECT_EQ(CountLevels(module.GetContents()), c.levels);
        } else {
            EXPECT_EQ(refusal, "Schematic Load: modules are nested deeper than 1000 levels") << c.levels;
            // A refused body must leave nothing behind in the module.
            EXPECT_EQ(module.GetContents().GetComponentCount(), 0) << c.levels;
        }
    }
}

// A body read back saves the same bytes; nothing deeper than a body that reads back is written.
TEST(ModuleNestingTest, SaveWritesWhatLoadReadsAndRefusesDeeperTrees) {
    CSynth synth;
    TestModule module(&synth);
    const std::vector<std::uint8_t> body = NestedBody(kMaxModuleNesting);
    LoadFromBytes(body, [&](CArchive& ar) { LoadModuleContents(module.GetContents(), ar, 160); });
    std::vector<std::uint8_t> saved;
    RunOnSmallStack([&] { saved = StoreToBytes([&](CArchive& ar) { SaveModuleContents(module.GetContents(), ar); }); });
    EXPECT_EQ(saved, body);

    CModuleContents* innermost = &module.GetContents();
    while (innermost->GetComponentCount() == 1) innermost = &static_cast<CInstCustom*>(innermost->GetComponent(0))->GetContents();
    // The loaded tree already has the full number of levels, and the new module brings contents of
    // its own, which makes one level too many.
    innermost->AddComponent(std::make_unique<CInstCustom>(1, &synth, innermost->GetOwner(), 10, 10));
    std::string refusal;
    RunOnSmallStack([&] {
        try {
            StoreToBytes([&](CArchive& ar) { SaveModuleContents(module.GetContents(), ar); });
        } catch (const CString& text) {
            // Saving reports its refusal by throwing a CString, whereas loading throws a
            // CArchiveException.
            refusal = text.GetString();
        }
    });
    EXPECT_EQ(refusal, "Schematic Save: modules are nested deeper than 1000 levels");
}

// A tree made deeper than any file can hold, by code: every walk over it stops at the bound
// instead of running out of a host's stack.
class DeepTree : public ::testing::Test {
protected:
    static constexpr int kModules = 5000;

    // chain[0] sits in the root module and each later entry in the one before it. The contents own
    // the modules; chain just remembers them, so that the deepest can be reached without a walk.
    DeepTree() {
        CInstCustom* parent = synth.GetRootModule();
        for (int i = 0; i < kModules; ++i) {
            auto* module = static_cast<TestModule*>(
                parent->GetContents().AddComponent(std::make_unique<TestModule>(&synth, parent)));
            chain.push_back(module);
            parent = module;
        }
    }
    ~DeepTree() override {
        // Taken apart from the inside out, so that the test's own teardown does not recurse.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            CInstCustom* parent = (*it)->GetParent();
            // RemoveComponent hands back ownership and reset deletes the module now. Its own inner
            // module went in the previous round, so each deletion is one level deep.
            parent->GetContents().RemoveComponent(*it).reset();
        }
    }

    CSynth synth;
    std::vector<TestModule*> chain;
};

TEST_F(DeepTree, WalksDownStopAtTheBound) {
    ModuleStatistics statistics;
    std::vector<CInst*> found;
    // Starts as true so that the false expected below has to come from the call.
    bool pcKeyboard = true;
    std::bitset<0x7fff> syncIds;
    // The deepest module lies far past the bound, so its id shows whether a walk went too far: it
    // must be neither collected, found nor cleared.
    chain.back()->SetSyncId(77);
    RunOnSmallStack([&] {
        synth.GetRootModule()->GetContents().CollectStatistics(statistics, true, true, true, true);
        synth.GetRootModule()->GetContents().FindComponentsByType(found, 5);
        pcKeyboard = synth.GetRootModule()->GetContents().SelectPcKeyboardMidiInput();
        synth.GetRootModule()->CollectSyncIds(syncIds);
        synth.GetRootModule()->ClearSyncIdsRecursive();
        synth.GetRootModule()->Stop();
        synth.GetRootModule()->Start();
        synth.GetRootModule()->RefreshConnectors();
        synth.GetRootModule()->OnLoaded();
        EXPECT_FALSE(HasOtherModuleWithSyncId(77, synth.GetRootModule(), nullptr));
    });
    EXPECT_EQ(statistics.modules, kMaxModuleNesting);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(pcKeyboard);
    EXPECT_FALSE(syncIds.test(77));
    EXPECT_EQ(chain.back()->GetSyncId(), 77);
}

TEST_F(DeepTree, ErrorMarksGoUpAtMostTheBound) {
    RunOnSmallStack([&] { chain.back()->MarkErrorInside(); });
    // With 5000 modules and a bound of 1000 this is chain[4000], the thousandth counted from
    // chain[4999] upwards. chain[3999] is one further and must stay unmarked.
    EXPECT_TRUE(chain[kModules - kMaxModuleNesting]->HasError());
    EXPECT_FALSE(chain[kModules - kMaxModuleNesting - 1]->HasError());
    RunOnSmallStack([&] { chain.back()->ClearErrorInside(); });
    EXPECT_FALSE(chain[kModules - kMaxModuleNesting]->HasError());
}

}  // namespace

namespace {

// Counts its stops and notes whether it was stopped before it was deleted.
class StopProbe : public CInst {
public:
    struct Record {
        int stops = 0;
        bool deleted = false;
        bool stoppedBeforeDeleted = false;
    };
    StopProbe(CSynth* synth, CInstCustom* parent, Record& record) : CInst(33, synth, parent, 0, 0), m_record(record) {
        RegisterWithModule();
    }
    ~StopProbe() override {
        m_record.deleted = true;
        // Taken during destruction, so a stop that arrived later could not make this true.
        m_record.stoppedBeforeDeleted = m_record.stops > 0;
        UnregisterFromModule();
    }
    void Stop() override { ++m_record.stops; }

private:
    Record& m_record;
};

// Modules nested one in the other, a probe in each, built in code far past what a file holds.
struct ProbedNesting {
    // The vector gets its full size before any probe is made and is not resized, since each probe
    // keeps a reference to its element.
    explicit ProbedNesting(int levels) : records(static_cast<std::size_t>(levels)) {
        CInstCustom* parent = synth->GetRootModule();
        for (int i = 0; i < levels; ++i) {
            auto* module = static_cast<CInstCustom*>(
                parent->GetContents().AddComponent(std::make_unique<TestModule>(synth.get(), parent)));
            module->GetContents().AddComponent(
                std::make_unique<StopProbe>(synth.get(), module, records[static_cast<std::size_t>(i)]));
            parent = module;
        }
    }
    // Takes a plain function pointer, so a lambda passed here cannot capture anything.
    int Count(bool (*holds)(const StopProbe::Record&)) const {
        return static_cast<int>(std::count_if(records.begin(), records.end(), holds));
    }

    std::unique_ptr<CSynth> synth = std::make_unique<CSynth>();
    std::vector<StopProbe::Record> records;
};

TEST(ModuleTeardown, NestingFarPastTheBoundIsDeletedOnAHostSizedStackAndEveryComponentStoppedOnce) {
    struct Case {
        int levels;
        bool wholeEngine;  // the engine is destroyed, which stops nothing
    };
    for (const Case& c : {Case{kMaxModuleNesting + 500, false}, Case{100000, false}, Case{100000, true}}) {
        // Lives outside the small-stack call so that the records can be read once the modules are
        // gone.
        std::unique_ptr<ProbedNesting> nesting;
        bool finished = false;
        RunOnSmallStack([&] {
            nesting = std::make_unique<ProbedNesting>(c.levels);
            if (c.wholeEngine) {
                // Destroys the engine alone; the records stay with nesting.
                nesting->synth.reset();
            } else {
                nesting->synth->GetRootModule()->GetContents().DeleteAll();
            }
            // Set as the last step, so it stays false if the work above did not run to its end.
            finished = true;
        });
        ASSERT_TRUE(finished) << c.levels;
        EXPECT_EQ(nesting->Count([](const StopProbe::Record& r) { return r.deleted; }), c.levels) << c.levels;
        if (c.wholeEngine) {
            EXPECT_EQ(nesting->Count([](const StopProbe::Record& r) { return r.stops == 0; }), c.levels);
        } else {
            // Exactly one stop is required: a probe stopped twice fails this as surely as one
            // deleted without a stop.
            EXPECT_EQ(nesting->Count([](const StopProbe::Record& r) { return r.stops == 1 && r.stoppedBeforeDeleted; }),
                      c.levels)
                << c.levels;
        }
    }
}

}  // namespace

// What every synchronised edit pays before it is repeated: the check that two module copies may
// be synchronised (InstHandle::CanSyncWith over n components and 1.5 n links, n = 200 and 2,000),
// with a plain walk over the same components and links comparing the same fields as baseline;
// and mapping a component into a copy at depth 10 (InstHandle::MapToCopy), with the parent walk
// that reads the same positions as baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"

namespace {

// Each fixture builds a module and its duplicate in its constructor, ahead of the timed loop,
// which then repeats one InstHandle call or a hand-written walk over the same data. SyncedPair
// makes one wide module full of links, DeepPair a chain of nested ones. Their raw pointers lead
// into the fixture's own CSynth, so they serve only while the fixture lives.
constexpr std::int16_t kTwoByTwoType = 288;

struct SyncedPair {
    explicit SyncedPair(int count) {
        CInstCustom* root = synth.GetRootModule();
        source = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 10, 10)));
        std::vector<CInst*> made;
        // Fifty components to a row: i = 123 is column 23 of row 2, at x = 10 + 276 = 286 and y =
        // 10 + 16 = 26.
        for (int i = 0; i < count; ++i)
            made.push_back(source->GetContents().AddComponent(
                CreateComponent(kTwoByTwoType, &synth, source, WORD(10 + (i % 50) * 12), WORD(10 + (i / 50) * 8))));
        // 1.5 links per component: each feeds the next, every second one also the one after.
        for (int i = 0; i + 1 < count; ++i) {
            // n = 200 asks for 199 links to the next component and 99 to the one after, 298 in
            // all; n = 2,000 asks for 1,999 + 999 = 2,998.
            InstHandle(made[std::size_t(i)]).ConnectLink(2, InstHandle(made[std::size_t(i + 1)]), 0, false);
            if (i % 2 == 0 && i + 2 < count)
                InstHandle(made[std::size_t(i)]).ConnectLink(3, InstHandle(made[std::size_t(i + 2)]), 1, false);
        }
        // Duplicated last, so that the copy is taken from the finished module, links included.
        copy = static_cast<CInstCustom*>(InstHandle(source).Duplicate().Get());
    }
    CSynth synth;
    CInstCustom* source = nullptr;
    CInstCustom* copy = nullptr;
};

void BM_CanSyncWith(benchmark::State& state) {
    SyncedPair pair(static_cast<int>(state.range(0)));
    const InstHandle a(pair.source), b(pair.copy);
    for (auto _ : state) benchmark::DoNotOptimize(a.CanSyncWith(b));
    state.counters["links"] = double(pair.source->GetContents().GetLinks().size());
}
BENCHMARK(BM_CanSyncWith)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CanSyncWithBaseline(benchmark::State& state) {
    SyncedPair pair(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bool same = true;
        const auto& first = pair.source->GetContents().GetComponents();
        const auto& second = pair.copy->GetContents().GetComponents();
        // Indexing the copy up to the source's size relies on nothing being edited after
        // Duplicate. The &= keeps the walk going after a difference, so each round visits every
        // component.
        for (std::size_t k = 0; k < first.size(); ++k)
            same &= first[k]->GetX() == second[k]->GetX() && first[k]->GetY() == second[k]->GetY() &&
                    first[k]->GetLabel() == second[k]->GetLabel() && first[k]->GetTypeId() == second[k]->GetTypeId();
        const auto& linksA = pair.source->GetContents().GetLinks();
        const auto& linksB = pair.copy->GetContents().GetLinks();
        // Target owners are compared by index, since the two modules hold different component
        // objects.
        for (std::size_t k = 0; k < linksA.size(); ++k)
            same &= linksA[k]->GetTargetIndex() == linksB[k]->GetTargetIndex() &&
                    linksA[k]->GetSourcePosition() == linksB[k]->GetSourcePosition() &&
                    linksA[k]->GetTargetOwner()->GetIndex() == linksB[k]->GetTargetOwner()->GetIndex();
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(BM_CanSyncWithBaseline)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

struct DeepPair {
    DeepPair() {
        CInstCustom* root = synth.GetRootModule();
        source = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 10, 10)));
        CInstCustom* level = source;
        // Each level gets five components and then the module that becomes the next level, so
        // level ends ten modules below source.
        for (int depth = 0; depth < 10; ++depth) {
            for (int i = 0; i < 5; ++i)
                level->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, level, WORD(4 + i * 12), 4));
            level = static_cast<CInstCustom*>(
                level->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, level, 4, 20)));
        }
        deep = level->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, level, 4, 4));
        copy = static_cast<CInstCustom*>(InstHandle(source).Duplicate().Get());
    }
    CSynth synth;
    CInstCustom* source = nullptr;
    CInstCustom* copy = nullptr;
    CInst* deep = nullptr;
};

void BM_MapToCopyDepth10(benchmark::State& state) {
    DeepPair pair;
    const InstHandle component(pair.deep), source(pair.source), copy(pair.copy);
    for (auto _ : state) benchmark::DoNotOptimize(component.MapToCopy(source, copy).Get());
}
BENCHMARK(BM_MapToCopyDepth10);

void BM_MapToCopyDepth10Baseline(benchmark::State& state) {
    DeepPair pair;
    for (auto _ : state) {
        std::vector<int> path;
        // The walk stops only at source, so deep must lie beneath it. The path gets eleven
        // indexes: deep's own, then those of the ten modules around it.
        for (CInst* node = pair.deep; node != pair.source; node = node->GetParent()) path.push_back(node->GetIndex());
        CInst* mapped = pair.copy;
        // Read backwards, the path leads from the outermost module inwards. The cast holds because
        // only the last step lands on something other than a module.
        for (auto index = path.rbegin(); index != path.rend(); ++index)
            mapped = static_cast<CInstCustom*>(mapped)->GetContents().GetComponent(*index);
        benchmark::DoNotOptimize(mapped);
    }
}
BENCHMARK(BM_MapToCopyDepth10Baseline);

}  // namespace

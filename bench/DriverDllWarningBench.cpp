// The driver warning's walk before an export, over schematics of 1,000 and 10,000 components in
// modules nested three and four deep (ten modules or ten components in each). No component needs
// a driver, so the walk visits every one and asks each its mask from the catalogue's own table.
// Beside it, the baseline: a plain recursive walk over the same modules asking each component its
// type.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/IModule.h"
#include "modules/CInstCustom.h"
#include "support/RecordingComponent.h"

namespace {

constexpr int kPlainType = 14;
constexpr int kFanOut = 10;

// Fills the module with ten sub-modules per level until the last, which holds ten components.
void Fill(CSynth& synth, CInstCustom& module, int levels) {
    for (int i = 0; i < kFanOut; ++i) {
        if (levels == 0) {
            module.GetContents().AddComponent(std::make_unique<RecordingComponent>(kPlainType, &synth, &module));
        } else {
            auto* inner = static_cast<CInstCustom*>(
                module.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &module, 0, 0)));
            Fill(synth, *inner, levels - 1);
        }
    }
}

int Levels(long components) {
    int levels = 0;
    for (long n = components; n > kFanOut; n /= kFanOut) ++levels;
    return levels;
}

void BM_DriverDllWarningWalk(benchmark::State& state) {
    CSynth synth;
    Fill(synth, *synth.GetRootModule(), Levels(state.range(0)));
    int asked = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(synth.WarnAboutDriverDlls(*synth.GetRootModule(), [&](int) {
            ++asked;
            return 0;
        }));
    }
    benchmark::DoNotOptimize(asked);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DriverDllWarningWalk)->Arg(1000)->Arg(10000);

long SumTypes(CModuleContents& contents) {
    long sum = 0;
    for (const std::unique_ptr<CInst>& component : contents.GetComponents()) {
        if (!component->IsModule()) {
            sum += component->GetTypeId();
        } else if (IModule* inner = AsModule(*component)) {
            sum += SumTypes(inner->GetContents());
        }
    }
    return sum;
}

void BM_PlainModuleWalkBaseline(benchmark::State& state) {
    CSynth synth;
    Fill(synth, *synth.GetRootModule(), Levels(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SumTypes(synth.GetRootModule()->GetContents()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainModuleWalkBaseline)->Arg(1000)->Arg(10000);

}  // namespace

// Pushes and pops through the float queue and stack components (each trigger pulls the value
// through its link and sends on three outputs to nothing linked) against a bare std::deque doing
// the same pushes and pops. Two sizes ten times apart show the cost per element stays flat.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

using namespace connector_types;

struct Collection {
    CSynth synth;
    CInst* component = nullptr;

    explicit Collection(int typeId) {
        CInstCustom& root = *synth.GetRootModule();
        component = root.GetContents().AddComponent(CreateComponent(typeId, &synth, &root, 0, 0));
        auto* feed = static_cast<ScriptedComponent*>(
            root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
        feed->AddOutput(kFloat);
        feed->floatValue = 1.5f;
        ConnectComponents(root, feed->Out(0), *static_cast<CConnectorIn*>(component->GetInputForLink(0)));
    }
};

void PushThenPop(benchmark::State& state, int typeId) {
    Collection collection(typeId);
    const auto n = state.range(0);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < n; ++i) collection.component->L2R_TriggerId(collection.synth.NextTriggerId(), 1);
        for (std::int64_t i = 0; i < n; ++i) collection.component->L2R_TriggerId(collection.synth.NextTriggerId(), 2);
        benchmark::DoNotOptimize(collection.component->R2L_GetFloat(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
}

void BM_FloatQueuePushPop(benchmark::State& state) { PushThenPop(state, 559); }
void BM_FloatStackPushPop(benchmark::State& state) { PushThenPop(state, 238); }

void BM_DequePushPop(benchmark::State& state) {
    const auto n = state.range(0);
    std::deque<float> values;
    float value = 1.5f;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(value);
            values.push_back(value);
        }
        for (std::int64_t i = 0; i < n; ++i) values.pop_front();
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
}

BENCHMARK(BM_FloatQueuePushPop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatStackPushPop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DequePushPop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

// The connector hit test a mouse move asks of every component under the pointer's module: 1,000
// components of 16 connectors (8 inputs, 8 outputs), a point that lies on none of them (every box
// tested) and one on each component's last output, against a plain pass over the same connectors'
// positions with the same box test (the floor).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr int kComponents = 1000;
constexpr int kSide = 8;
constexpr float kZoom = 8;

struct Row {
    Row() {
        CInstCustom* root = synth.GetRootModule();
        for (int i = 0; i < kComponents; ++i) {
            auto* component = static_cast<ScriptedComponent*>(
                root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
            for (int k = 0; k < kSide; ++k) {
                component->AddInput(connector_types::kFloat);
                component->In(k).SetOffset(std::int16_t(i * 10), std::int16_t(2 * k + 3));
                component->AddOutput(connector_types::kFloat);
                component->Out(k).SetOffset(std::int16_t(i * 10 + 6), std::int16_t(2 * k + 3));
            }
            handles.emplace_back(component);
            components.push_back(component);
        }
    }
    CSynth synth;
    std::vector<InstHandle> handles;
    std::vector<ScriptedComponent*> components;
};

void BM_HitTestConnector(benchmark::State& state) {
    Row row;
    const bool onLast = state.range(0) != 0;
    for (auto _ : state) {
        int found = 0;
        for (std::size_t i = 0; i < row.handles.size(); ++i) {
            const Gdiplus::PointF p = onLast ? Gdiplus::PointF((float(i) * 10 + 6) * kZoom, 17 * kZoom)
                                             : Gdiplus::PointF(-100, -100);
            found += row.handles[i].HitTestConnector(p, kZoom);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_HitTestConnector)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlainConnectorBoxPass(benchmark::State& state) {
    Row row;
    for (auto _ : state) {
        int found = 0;
        const Gdiplus::PointF p(-100 / kZoom, -100 / kZoom);
        for (ScriptedComponent* component : row.components) {
            for (int k = 0; k < kSide; ++k) {
                for (const CConnectorBase* connector : {static_cast<const CConnectorBase*>(&component->In(k)),
                                                        static_cast<const CConnectorBase*>(&component->Out(k))}) {
                    const Gdiplus::PointF c = connector->GetPosition();
                    found += p.X >= c.X - 1 && p.X < c.X + 1 && p.Y >= c.Y - 1 && p.Y < c.Y + 1 ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainConnectorBoxPass)->Unit(benchmark::kMicrosecond);

}  // namespace

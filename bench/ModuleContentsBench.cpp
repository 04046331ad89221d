// Saving and loading a schematic body: components of a type with five inputs and three outputs,
// each the source of two links. A module body names components by a 16-bit signed index, so the
// flat bodies stop at 30,000 components; the nested form (modules of 1,000 components each inside
// one body) reaches 100,000. Figures are per iteration; items are components. Also the
// destruction of a chain of nested modules.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/MakeComponent.h"
#include "core/SynthListenerRegistries.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "support/ScopedComponentFactory.h"

namespace {

constexpr std::int16_t kNodeType = 16;
constexpr int kNestedModuleSize = 1000;

class BenchNode : public CInst {
public:
    using CInst::CInst;
    void LoadData(CArchive& ar, std::int16_t) override { ar >> m_data; }
    void SaveData(CArchive& ar) override { ar << m_data; }

private:
    std::int32_t m_data = 0;
};

// Component i feeds input 0 of component i + 1 and input 1 of component i + 2, wrapping around.
void FillBody(CSynth& synth, CInstCustom& module, int count) {
    CModuleContents& contents = module.GetContents();
    for (int i = 0; i < count; ++i) {
        contents.AddComponent(std::make_unique<BenchNode>(kNodeType, &synth, &module, static_cast<WORD>(i % 1000),
                                                          static_cast<WORD>(i / 1000)));
    }
    for (int i = 0; i < count; ++i) {
        CInst* from = contents.GetComponent(i);
        for (int k = 0; k < 2; ++k) {
            CInst* to = contents.GetComponent((i + 1 + k) % count);
            module.AddLink(dynamic_cast<CConnectorOut*>(from->GetOutputForLink(static_cast<std::int16_t>(k))),
                           dynamic_cast<CConnectorIn*>(to->GetInputForLink(static_cast<std::int16_t>(k))));
        }
    }
}

void FillNested(CSynth& synth, CInstCustom& module, int count) {
    for (int done = 0; done < count; done += kNestedModuleSize) {
        auto inner = std::make_unique<CInstCustom>(1, &synth, &module, 0, 0);
        FillBody(synth, *inner, std::min(kNestedModuleSize, count - done));
        module.GetContents().AddComponent(std::move(inner));
    }
}

std::unique_ptr<CInstCustom> BuildBody(CSynth& synth, int count, bool nested) {
    auto module = std::make_unique<CInstCustom>(1, &synth, nullptr, 0, 0);
    if (nested) {
        FillNested(synth, *module, count);
    } else {
        FillBody(synth, *module, count);
    }
    return module;
}

std::vector<BYTE> SaveBody(CInstCustom& module) {
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store, 1 << 16);
        SaveModuleContents(module.GetContents(), ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Items are components; the time and the allocations are also given per component.
void ReportPerComponent(benchmark::State& state, int count, std::size_t allocations) {
    const double components = static_cast<double>(state.iterations()) * count;
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns/component"] =
        benchmark::Counter(components, benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["allocs/component"] = static_cast<double>(allocations) / components;
}

void Save(benchmark::State& state, bool nested) {
    qm::test::ScopedComponentFactory nodes{kNodeType, &MakeComponent<BenchNode>};
    CSynth synth;
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<CInstCustom> module = BuildBody(synth, count, nested);
    std::size_t bytes = 0;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        bytes = SaveBody(*module).size();
        benchmark::DoNotOptimize(bytes);
    }
    ReportPerComponent(state, count, AllocationCount() - before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Includes deleting the body read in the iteration before, as closing a schematic does.
void Load(benchmark::State& state, bool nested) {
    qm::test::ScopedComponentFactory nodes{kNodeType, &MakeComponent<BenchNode>};
    CSynth synth;
    const int count = static_cast<int>(state.range(0));
    std::vector<BYTE> bytes = SaveBody(*BuildBody(synth, count, nested));
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load, 1 << 16);
        CInstCustom module(1, &synth, nullptr, 0, 0);
        LoadModuleContents(module.GetContents(), ar, 160);
        benchmark::DoNotOptimize(module.GetContents().GetLinkCount());
        synth.Listeners().ClearLoadedComponents();
    }
    ReportPerComponent(state, count, AllocationCount() - before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Destroying a chain of modules, each inside the one before and holding one component, as
// closing a deeply nested schematic does; the building is outside the timing. Items are modules.
void BM_DestroyNestedModules(benchmark::State& state) {
    CSynth synth;
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto top = std::make_unique<CInstCustom>(1, &synth, nullptr, 0, 0);
        CInstCustom* module = top.get();
        for (int level = 1; level < depth; ++level) {
            module->GetContents().AddComponent(std::make_unique<BenchNode>(kNodeType, &synth, module, 0, 0));
            module = static_cast<CInstCustom*>(
                module->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, module, 0, 0)));
        }
        state.ResumeTiming();
        top.reset();
    }
    state.SetItemsProcessed(state.iterations() * depth);
}

void BM_ModuleContentsSave(benchmark::State& state) { Save(state, false); }
void BM_ModuleContentsLoad(benchmark::State& state) { Load(state, false); }
void BM_ModuleContentsSaveNested(benchmark::State& state) { Save(state, true); }
void BM_ModuleContentsLoadNested(benchmark::State& state) { Load(state, true); }

BENCHMARK(BM_DestroyNestedModules)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleContentsSave)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleContentsLoad)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleContentsSaveNested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleContentsLoadNested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The value path between components: a push through a chain of 1,000 links, a fan-out from one
// output to 1,000 links, and pulls that merge 100 links at one input. Every figure is also given
// per link, and the allocations per iteration are counted, since these paths must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "support/TestModule.h"

namespace {

constexpr ConnectorTypeId kFloat = 2;
constexpr int kLinks = 1000;
constexpr int kCachedLinks = 64;
constexpr int kShallowLinks = 24;
constexpr int kMergedLinks = 100;

// A float component: one input, one output. On a push it may read its input, then pushes on.
class FloatComponent : public CInst {
public:
    FloatComponent(CSynth* synth, CInstCustom* parent, bool readsInput)
        : CInst(33, synth, parent, 0, 0), m_readsInput(readsInput) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 0, 0));
        m_inputs[0]->SetType(kFloat);
        m_outputs[0]->SetType(kFloat);
    }

    CConnectorIn& In() { return *m_inputs[0]; }
    CConnectorOut& Out() { return *m_outputs[0]; }

    void L2R_TriggerId(TriggerId id, WORD) override {
        if (m_readsInput) m_value = In().R2L_GetFloat(id) + 1.0f;
        Out().Send(id);
    }
    float R2L_GetFloat(TriggerId, WORD) override { return m_value; }
    std::vector<float>* R2L_GetFloatArray(TriggerId, WORD) override { return &m_array; }

    float m_value = 1.0f;
    std::vector<float> m_array = std::vector<float>(16, 0.5f);

private:
    bool m_readsInput;
};

// A module of float components; links belong to the module as they do in a schematic.
struct Schematic {
    CSynth synth;
    TestModule module{&synth};
    std::vector<std::unique_ptr<FloatComponent>> components;

    FloatComponent& Add(bool readsInput) {
        components.push_back(std::make_unique<FloatComponent>(&synth, &module, readsInput));
        return *components.back();
    }
    void Link(CConnectorOut& from, CConnectorIn& to) {
        auto* link = new CLink(&module);
        link->SetSource(&from);
        link->SetTarget(&to);
        module.GetContents().AddLink(link);
    }
    ~Schematic() {
        // Links go with the connectors; the module must outlive them.
        components.clear();
    }
};

void ReportPerLink(benchmark::State& state, int linksPerIteration, std::size_t allocations) {
    state.SetItemsProcessed(state.iterations() * linksPerIteration);
    state.counters["ns/link"] = benchmark::Counter(static_cast<double>(state.iterations()) * linksPerIteration,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                   benchmark::Counter::kIs1000);
    state.counters["allocs/iter"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// A head component and a chain of `links` components behind it.
FloatComponent& BuildChain(Schematic& schematic, int links, bool readsInput) {
    FloatComponent& head = schematic.Add(false);
    FloatComponent* previous = &head;
    for (int i = 0; i < links; ++i) {
        FloatComponent& next = schematic.Add(readsInput);
        schematic.Link(previous->Out(), next.In());
        previous = &next;
    }
    return head;
}

FloatComponent& BuildFanOut(Schematic& schematic, int links) {
    FloatComponent& source = schematic.Add(false);
    for (int i = 0; i < links; ++i) {
        FloatComponent& sink = schematic.Add(false);
        schematic.Link(source.Out(), sink.In());
    }
    return source;
}

void PushThroughChain(benchmark::State& state, int links, bool readsInput) {
    Schematic schematic;
    FloatComponent& head = BuildChain(schematic, links, readsInput);
    const std::size_t before = AllocationCount();
    for (auto _ : state) head.Out().Send(head.NextTriggerId());
    ReportPerLink(state, links, AllocationCount() - before);
    benchmark::DoNotOptimize(schematic.components.back()->m_value);
}

void PushFanOut(benchmark::State& state, int links) {
    Schematic schematic;
    FloatComponent& source = BuildFanOut(schematic, links);
    const std::size_t before = AllocationCount();
    for (auto _ : state) source.Out().Send(source.NextTriggerId());
    ReportPerLink(state, links, AllocationCount() - before);
}

void BM_PushChain1000(benchmark::State& state) { PushThroughChain(state, kLinks, false); }
BENCHMARK(BM_PushChain1000)->Iterations(10000);

// Each component reads its input (one pull back through the link) before it pushes on.
void BM_PushChain1000ReadingInputs(benchmark::State& state) { PushThroughChain(state, kLinks, true); }
BENCHMARK(BM_PushChain1000ReadingInputs)->Iterations(10000);

void BM_PushFanOut1000(benchmark::State& state) { PushFanOut(state, kLinks); }
BENCHMARK(BM_PushFanOut1000);

// The same two shapes small enough that all their objects stay in the first-level cache: what
// the push path itself costs per link, without waiting for memory.
void BM_PushChain64(benchmark::State& state) { PushThroughChain(state, kCachedLinks, false); }
BENCHMARK(BM_PushChain64);
void BM_PushFanOut64(benchmark::State& state) { PushFanOut(state, kCachedLinks); }
BENCHMARK(BM_PushFanOut64);
// A chain shallower than the processor's return-address stack (32 entries on these machines):
// there a link costs what a fan-out delivery costs. Deeper, every return beyond the 32 innermost
// is mispredicted, so 64 links already cost more per link.
void BM_PushChain24(benchmark::State& state) { PushThroughChain(state, kShallowLinks, false); }
BENCHMARK(BM_PushChain24);
void BM_PushFanOut24(benchmark::State& state) { PushFanOut(state, kShallowLinks); }
BENCHMARK(BM_PushFanOut24);

// The floor of the chain: a plain loop that reads, link by link, the same pointers a push follows
// (link, its target's owner, the owner's output, that output's sole link), and does nothing else.
// Each read needs the one before, so the loop runs at the latency of the caches.
void BM_ChainPointerWalk1000(benchmark::State& state) {
    Schematic schematic;
    FloatComponent& head = BuildChain(schematic, kLinks, false);
    for (auto _ : state) {
        int steps = 0;
        for (CLink* link = head.Out().GetSoleLink(); link; ++steps) {
            auto* owner = static_cast<FloatComponent*>(link->GetTargetOwner());
            link = owner->Out().GetSoleLink();
        }
        benchmark::DoNotOptimize(steps);
    }
    ReportPerLink(state, kLinks, 0);
}
BENCHMARK(BM_ChainPointerWalk1000);

// The baseline of the fan-out: the same list of links, walked by a plain loop that calls the
// target component's trigger operation directly, one virtual call per link.
void BM_VirtualCallPerLink1000(benchmark::State& state) {
    Schematic schematic;
    FloatComponent& source = BuildFanOut(schematic, kLinks);
    const LinkList& links = source.Out().GetLinks();
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        const TriggerId id = source.NextTriggerId();
        for (CLink* link : links) link->GetTarget()->GetOwner()->L2R_TriggerId(id, 0);
    }
    ReportPerLink(state, kLinks, AllocationCount() - before);
}
BENCHMARK(BM_VirtualCallPerLink1000);


struct MergeRig {
    Schematic schematic;
    FloatComponent* target;
    MergeRig() {
        target = &schematic.Add(false);
        for (int i = 0; i < kMergedLinks; ++i) {
            FloatComponent& source = schematic.Add(false);
            source.m_value = static_cast<float>(i);
            schematic.Link(source.Out(), target->In());
        }
    }
};

void BM_PullMerge100Floats(benchmark::State& state) {
    MergeRig rig;
    const std::size_t before = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(rig.target->In().R2L_GetFloat(1));
    ReportPerLink(state, kMergedLinks, AllocationCount() - before);
}
BENCHMARK(BM_PullMerge100Floats);

// Sixteen elements from each link, summed under the engine's array mutex.
void BM_PullMerge100FloatArrays(benchmark::State& state) {
    MergeRig rig;
    rig.target->In().R2L_GetFloatArray(1);  // the input's merge array is made on first need
    const std::size_t before = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(rig.target->In().R2L_GetFloatArray(1)->data());
    ReportPerLink(state, kMergedLinks, AllocationCount() - before);
}
BENCHMARK(BM_PullMerge100FloatArrays);

}  // namespace

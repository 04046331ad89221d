// A value pushed through a chain of 100 Float edit boxes, each taking its input, showing it as
// text and passing the same id on, against a chain of 100 plain float components that read their
// input and push on. Figures per box.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "components/frontpanel/CInstAllEdit.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "support/ScriptedComponent.h"
#include "support/TestModule.h"

namespace {

constexpr ConnectorTypeId kFloat = 2;
constexpr int kBoxes = 100;

// Reads its input and pushes on, as the edit box does without its text.
class PlainFloat : public CInst {
public:
    // One float input and one float output, both at index 0, where Chain::In and Chain::Out look
    // for them.
    PlainFloat(CSynth* synth, CInstCustom* parent) : CInst(33, synth, parent, 0, 0) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 0, 0));
        m_inputs[0]->SetType(kFloat);
        m_outputs[0]->SetType(kFloat);
    }
    // The value is stored before Send because the next component pulls it back through
    // R2L_GetFloat while Send is still running. Sending first would hand on the previous value.
    void L2R_TriggerId(TriggerId id, WORD) override {
        m_value = m_inputs[0]->R2L_GetFloat(id);
        m_outputs[0]->Send(id);
    }
    float R2L_GetFloat(TriggerId, WORD) override { return m_value; }
    float m_value = 0;
};

// Owns the synth, the module and the components of one run. The components are given pointers to
// the first two, so those must outlive them.
struct Chain {
    CSynth synth;
    TestModule module{&synth};
    std::vector<std::unique_ptr<CInst>> components;

    // The returned reference stays good as the vector grows, since only the owning pointers move
    // and not the components.
    CInst& Add(std::unique_ptr<CInst> component) {
        components.push_back(std::move(component));
        return *components.back();
    }
    static CConnectorIn& In(CInst& c) { return *static_cast<CConnectorIn*>(c.GetInputForLink(0)); }
    static CConnectorOut& Out(CInst& c) { return *static_cast<CConnectorOut*>(c.GetOutputForLink(0)); }
    ~Chain() { components.clear(); }
};

// Builds a PlainFloat head followed by kBoxes components from make, each linked to the one before
// it. Both benchmarks share this head, so they differ only in the boxes.
template <typename Make>
void PushThrough(benchmark::State& state, Make make) {
    Chain chain;
    auto& head = static_cast<PlainFloat&>(chain.Add(std::make_unique<PlainFloat>(&chain.synth, &chain.module)));
    CInst* previous = &head;
    for (int i = 0; i < kBoxes; ++i) {
        CInst& next = chain.Add(make(chain));
        ConnectComponents(chain.module, Chain::Out(*previous), Chain::In(next));
        previous = &next;
    }
    for (auto _ : state) {
        // Each push carries a raised value under a new trigger id, and Send returns once the chain
        // has been run through.
        head.m_value += 1.0f;
        Chain::Out(head).Send(head.NextTriggerId());
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
    // An inverted rate is time divided by count. 1,000 pushes in 0.01 s make 100,000 box visits,
    // so 1e-7 s each, printed as 100n.
    state.counters["ns/box"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBoxes,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                  benchmark::Counter::kIs1000);
    // Reading the last box makes the end of the chain a used result.
    benchmark::DoNotOptimize(previous->R2L_GetFloat(0, 0));
}

void BM_PushThroughFloatEditBoxes100(benchmark::State& state) {
    PushThrough(state, [](Chain& chain) { return std::make_unique<CInstAllEdit>(11, &chain.synth, &chain.module, 0, 0); });
}
BENCHMARK(BM_PushThroughFloatEditBoxes100);

void BM_PushThroughPlainFloats100(benchmark::State& state) {
    PushThrough(state, [](Chain& chain) { return std::make_unique<PlainFloat>(&chain.synth, &chain.module); });
}
BENCHMARK(BM_PushThroughPlainFloats100);

}  // namespace

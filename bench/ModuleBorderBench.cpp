// Values and triggers across module borders: a float pulled out through 16 nested modules and a
// trigger pushed in through them. Every border is a port and two more connector hops.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"

namespace {

// Builds a chain of nested modules with one end component in the root and another in the innermost
// module, joined by a path inwards and a path back out. A float request starts at the outer end's
// input and is answered by the inner end. A trigger starts at the outer end's output and is
// counted at the inner end.
constexpr int kDepth = 16;
constexpr ConnectorTypeId kFloat = 2;

// The innermost end: a float source and a trigger counter.
class BorderEnd : public CInst {
public:
    BorderEnd(CSynth* synth, CInstCustom* parent) : CInst(14, synth, parent, 0, 0) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 0, 0));
        m_inputs[0]->SetType(kFloat);
        m_outputs[0]->SetType(kFloat);
    }
    CConnectorIn& In() { return *m_inputs[0]; }
    CConnectorOut& Out() { return *m_outputs[0]; }
    float R2L_GetFloat(TriggerId, WORD) override { return 1.0f; }
    void L2R_TriggerId(TriggerId, WORD) override { ++triggers; }
    long triggers = 0;
};

// Both ends are set before the link joins the module. The module passed is the one whose contents
// hold the two components, so a border is crossed by one link in the parent and another inside.
void Link(CInstCustom& module, CConnectorOut& from, CConnectorIn& to) {
    auto* link = new CLink(&module);
    link->SetSource(&from);
    link->SetTarget(&to);
    module.GetContents().AddLink(link);
}

// Modules nested kDepth deep; each passes its input in and its output out through its ports.
struct NestedModules {
    NestedModules() {
        CInstCustom* level = synth.GetRootModule();
        outer = static_cast<BorderEnd*>(level->GetContents().AddComponent(std::make_unique<BorderEnd>(&synth, level)));
        // These two connectors are the open ends of the inward and outward paths at the current
        // level; each round joins them to the next module and replaces them.
        CConnectorOut* into = &outer->Out();
        CConnectorIn* outOf = &outer->In();
        for (int depth = 0; depth < kDepth; ++depth) {
            auto* module = static_cast<CInstCustom*>(
                level->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, level, 0, 0)));
            auto* in = static_cast<CInstAllIn*>(
                module->GetContents().AddComponent(CreateComponent(138, &synth, module, 0, 0)));
            auto* out = static_cast<CInstAllOut*>(
                module->GetContents().AddComponent(CreateComponent(139, &synth, module, 9, 0)));
            // These links belong to the parent level, so they are made before level moves on, and
            // after both ports exist inside the module.
            Link(*level, *into, *module->GetModuleInput(0));
            Link(*level, *module->GetModuleOutput(0), *outOf);
            // The open ends move inside the new module. With 16 rounds and the final pair of links
            // below, each direction gets 17 links.
            into = in->GetPortConnector();
            outOf = out->GetPortConnector();
            level = module;
        }
        inner = static_cast<BorderEnd*>(level->GetContents().AddComponent(std::make_unique<BorderEnd>(&synth, level)));
        Link(*level, *into, inner->In());
        Link(*level, inner->Out(), *outOf);
    }

    CSynth synth;
    // Both ends are owned by the contents of the modules they were added to; these pointers only
    // observe them.
    BorderEnd* outer;
    BorderEnd* inner;
};

void BM_FloatPulledOutThroughNestedModules(benchmark::State& state) {
    NestedModules schematic;
    TriggerId id = 1;
    // Each pass pulls with a new id, the first being 2, so no request repeats the one before.
    for (auto _ : state) benchmark::DoNotOptimize(schematic.outer->In().R2L_GetFloat(++id));
    state.counters["borders"] = kDepth;
}
BENCHMARK(BM_FloatPulledOutThroughNestedModules);

void BM_TriggerPushedInThroughNestedModules(benchmark::State& state) {
    NestedModules schematic;
    TriggerId id = 1;
    for (auto _ : state) schematic.outer->Out().Send(++id);
    benchmark::DoNotOptimize(schematic.inner->triggers);
    state.counters["borders"] = kDepth;
}
BENCHMARK(BM_TriggerPushedInThroughNestedModules);

}  // namespace

// A value through a Ruby code component: a trigger on its Float input runs its event method on
// the interpreter thread, which writes @outs, and a pull reads the output as published. The
// baseline is the same push and pull through a plain C++ component.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CSynth.h"
#include "platform/RunMode.h"
#include "ruby/CInstRubyEdit.h"
#include "support/TestModule.h"

namespace {

constexpr ConnectorTypeId kFloat = 2;

class DoublingComponent : public CInst {
public:
    DoublingComponent(CSynth* synth, CInstCustom* parent) : CInst(33, synth, parent, 0, 0) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 0, 0));
        m_inputs[0]->SetType(kFloat);
        m_outputs[0]->SetType(kFloat);
    }
    void L2R_TriggerId(TriggerId id, WORD) override {
        m_value = m_inputs[0]->R2L_GetFloat(id) * 2.0f;
        m_outputs[0]->Send(id);
    }
    float R2L_GetFloat(TriggerId, WORD) override { return m_value; }

private:
    float m_value = 0.0f;
};

// Made once and kept: the interpreter thread lives as long as the process.
struct RubyRig {
    RubyRig() {
        SetRunMode(2);
        component = new CInstRubyEdit(CInstRubyEdit::kTypeId, &synth, &module, 0, 0);
        component->SetInputType(0, kFloat);
        component->SetOutputType(0, kFloat);
        component->SetCodeText(CString("def event(c, v)\n @outs[0] = v * 2\nend\n"));
        component->PostRunRuby(true);
    }
    CSynth synth;
    TestModule module{&synth};
    CInstRubyEdit* component = nullptr;
};

RubyRig& Rig() {
    static RubyRig* const rig = new RubyRig();
    return *rig;
}

void BM_CppTriggerAndFloatPull(benchmark::State& state) {
    CSynth synth;
    TestModule module{&synth};
    DoublingComponent component(&synth, &module);
    for (auto _ : state) {
        component.L2R_TriggerId(component.NextTriggerId(), 0);
        benchmark::DoNotOptimize(component.R2L_GetFloat(0, 0));
    }
}
BENCHMARK(BM_CppTriggerAndFloatPull);

void BM_RubyEventTriggerAndFloatPull(benchmark::State& state) {
    CInstRubyEdit& component = *Rig().component;
    // The plug-in's run mode: no Ruby thread per call.
    const std::int32_t mode = RunMode;
    SetRunMode(2);
    if (!component.HasCallback(RubyCallback::Event)) state.SkipWithError("the code defines no event method");
    for (auto _ : state) {
        component.L2R_TriggerId(component.NextTriggerId(), 0);
        benchmark::DoNotOptimize(component.R2L_GetFloat(0, 0));
    }
    SetRunMode(mode);
}
BENCHMARK(BM_RubyEventTriggerAndFloatPull)->UseRealTime();

void BM_RubyFloatPull(benchmark::State& state) {
    CInstRubyEdit& component = *Rig().component;
    for (auto _ : state) benchmark::DoNotOptimize(component.R2L_GetFloat(0, 0));
}
BENCHMARK(BM_RubyFloatPull);

void BM_CppFloatPull(benchmark::State& state) {
    CSynth synth;
    TestModule module{&synth};
    DoublingComponent component(&synth, &module);
    for (auto _ : state) benchmark::DoNotOptimize(component.R2L_GetFloat(0, 0));
}
BENCHMARK(BM_CppFloatPull);

}  // namespace

// A value through a Ruby code component: a trigger on its Float input runs its event method on
// the interpreter thread, which sends the output, and a pull reads the output as published. The
// baseline is the same push and pull through a plain C++ component. Then outputs sent at once and
// for a later time, 10 and 100 in one run, and SysEx text read and written, against memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "platform/RunMode.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/MidiClass.h"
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
    explicit RubyRig(const char* code = "def event(c, v)\n output v * 2\nend\n") {
        SetRunMode(2);
        component = new CInstRubyEdit(CInstRubyEdit::kTypeId, &synth, &module, 0, 0);
        component->SetInputType(0, kFloat);
        component->SetOutputType(0, kFloat);
        component->SetCodeText(CString(code));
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

// One rig per code text, each kept: outputs sent at once or a second later, n per run.
CInstRubyEdit& OutputRig(bool later, int n) {
    static std::vector<std::pair<std::string, RubyRig*>> rigs;
    const std::string code = "def event(c, v)\n " + std::to_string(n) + ".times { |k| output 0, k" +
                             (later ? ", time + 1" : "") + " }\nend\n";
    for (auto& [text, rig] : rigs)
        if (text == code) return *rig->component;
    rigs.emplace_back(code, new RubyRig(code.c_str()));
    return *rigs.back().second->component;
}

void RubyOutputs(benchmark::State& state, bool later) {
    CInstRubyEdit& component = OutputRig(later, static_cast<int>(state.range(0)));
    const std::int32_t mode = RunMode;
    SetRunMode(2);
    for (auto _ : state) {
        component.L2R_TriggerId(component.NextTriggerId(), 0);
        // Later outputs wait in the engine's queue: released each run, as cancelling does.
        if (later) component.GetSynth()->GetTimedEventQueue().Clear();
    }
    SetRunMode(mode);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RubyOutputNow(benchmark::State& state) { RubyOutputs(state, false); }
BENCHMARK(BM_RubyOutputNow)->Arg(10)->Arg(100)->UseRealTime();

void BM_RubyOutputLater(benchmark::State& state) { RubyOutputs(state, true); }
BENCHMARK(BM_RubyOutputLater)->Arg(10)->Arg(100)->UseRealTime();

std::string SysexText(std::size_t bytes) {
    std::string text = "F0";
    for (std::size_t k = 2; k < bytes; ++k) text += "7A";
    return text + "F7";
}

void BM_MidiSysexFromText(benchmark::State& state) {
    const CString text(SysexText(static_cast<std::size_t>(state.range(0))).c_str());
    for (auto _ : state) {
        std::uint32_t count = 0;
        benchmark::DoNotOptimize(MidiSysexFromText(text, count));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_MidiSysexFromText)->Arg(50 * 1024)->Arg(512 * 1024);

void BM_MidiSysexToText(benchmark::State& state) {
    std::uint32_t count = 0;
    const auto bytes = MidiSysexFromText(CString(SysexText(static_cast<std::size_t>(state.range(0))).c_str()), count);
    for (auto _ : state) benchmark::DoNotOptimize(MidiSysexToText(bytes.get(), count));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_MidiSysexToText)->Arg(50 * 1024)->Arg(512 * 1024);

// The baseline: copying the text's bytes.
void BM_SysexTextMemcpy(benchmark::State& state) {
    const std::string text = SysexText(static_cast<std::size_t>(state.range(0)));
    std::vector<char> copy(text.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_SysexTextMemcpy)->Arg(50 * 1024)->Arg(512 * 1024);

void BM_CppFloatPull(benchmark::State& state) {
    CSynth synth;
    TestModule module{&synth};
    DoublingComponent component(&synth, &module);
    for (auto _ : state) benchmark::DoNotOptimize(component.R2L_GetFloat(0, 0));
}
BENCHMARK(BM_CppFloatPull);

}  // namespace

// A value through a Ruby code component: a trigger on its Float input runs its event method on
// the interpreter thread, which sends the output, and a pull reads the output as published. The
// baseline is the same push and pull through a plain C++ component. Then outputs sent at once and
// for a later time, 10 and 100 in one run, and SysEx text read and written, against memcpy.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <chrono>
#include <ctime>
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
#include "ruby/CTimedEventRunRubyCode.h"
#include "ruby/MidiClass.h"
#include "ruby/RubyInterpreterHost.h"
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

// What every thread of the process spent: processor time and context switches, voluntary or not.
struct ProcessCost {
    double cpuSeconds = 0.0;
    long switches = 0;
    long voluntary = 0;
    static ProcessCost Now() {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {static_cast<double>(cpu.tv_sec) + cpu.tv_nsec * 1e-9, usage.ru_nvcsw + usage.ru_nivcsw, usage.ru_nvcsw};
    }
};

void ReportProcessCost(benchmark::State& state, const ProcessCost& before) {
    const ProcessCost after = ProcessCost::Now();
    const double events = static_cast<double>(state.iterations());
    if (events == 0) return;
    state.counters["cpu_us_per_event"] = (after.cpuSeconds - before.cpuSeconds) * 1e6 / events;
    state.counters["switches_per_event"] = static_cast<double>(after.switches - before.switches) / events;
    state.counters["waits_per_event"] = static_cast<double>(after.voluntary - before.voluntary) / events;
}

void BM_RubyEventTriggerAndFloatPull(benchmark::State& state) {
    CInstRubyEdit& component = *Rig().component;
    // The plug-in's run mode: no Ruby thread per call.
    const std::int32_t mode = RunMode;
    SetRunMode(2);
    if (!component.HasCallback(RubyCallback::Event)) state.SkipWithError("the code defines no event method");
    const ProcessCost before = ProcessCost::Now();
    for (auto _ : state) {
        component.L2R_TriggerId(component.NextTriggerId(), 0);
        benchmark::DoNotOptimize(component.R2L_GetFloat(0, 0));
    }
    ReportProcessCost(state, before);
    SetRunMode(mode);
}
BENCHMARK(BM_RubyEventTriggerAndFloatPull)->UseRealTime();

// The baseline: the same method called in a plain Ruby loop on the interpreter thread, 10,000
// calls a post (its hand-over is 1/10,000 of it); the counters give the time per call.
void BM_PlainRubyLoopMethodCall(benchmark::State& state) {
    Rig();
    constexpr int kCalls = 10000;
    const CString code(("class PlainLoop\n def event(c, v)\n  v * 2\n end\nend\no = PlainLoop.new\n" +
                        std::to_string(kCalls) + ".times { |k| o.event(nil, 0.5) }\n")
                           .c_str());
    const ProcessCost before = ProcessCost::Now();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto run = std::make_unique<CTimedEventRunRubyCode>();
        run->codeText = code;
        GetRubyInterpreterHost().PostEvent(std::move(run));
    }
    const double calls = static_cast<double>(state.iterations()) * kCalls;
    const ProcessCost after = ProcessCost::Now();
    if (calls == 0) return;
    state.counters["us_per_call"] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
    state.counters["cpu_us_per_call"] = (after.cpuSeconds - before.cpuSeconds) * 1e6 / calls;
}
BENCHMARK(BM_PlainRubyLoopMethodCall)->UseRealTime();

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

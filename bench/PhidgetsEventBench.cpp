// A 0/16/16 InterfaceKit over the fake phidget21, its 16 digital inputs reported from the fake's
// own thread: the cost of one report from the library's thread to the output (the handler's
// post, the GUI thread's drain, the output's send to a recording sink), first as fast as the fake
// can fire, then paced at 1 kHz per input (the GUI thread's share, in its CPU time). Beside them,
// the baseline: the same number of plain sends from an output to the same kind of sink. Then a
// spatial board's samples: through the component (hand-over, estimate, twelve sends) as fast as the
// fake posts and at the board's fastest rate, 125 batches a second; the estimate alone beside them.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "BenchPaths.h"
#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"
#include "components/io/devices/phidgets/CInstPhidgetsSpatial.h"
#include "components/io/devices/phidgets/PhidgetsSpatialEstimate.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "modules/CInstCustom.h"
#include "platform/drivers/DriverLibraries.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr int kInputs = 16;

struct FakeControls {
    FakeControls() {
        const std::string folder = QM_FAKE_PHIDGET21_FOLDER;
        if (folder.empty()) return;
        SetDriverLibraryFolderForTests(folder);
        void* library = dlopen((folder + "/libphidget21.so.0").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        setDeviceId = reinterpret_cast<void (*)(void*, int)>(dlsym(library, "fake_phidget21_set_device_id"));
        fireAttach = reinterpret_cast<int (*)(void*)>(dlsym(library, "fake_phidget21_fire_attach"));
        stream = reinterpret_cast<void (*)(void*, const char*, int, int, long)>(
            dlsym(library, "fake_phidget21_stream_index_int"));
        streamSpatial = reinterpret_cast<void (*)(void*, const PhidgetSpatialSample*, int, long)>(
            dlsym(library, "fake_phidget21_stream_spatial"));
        reset = reinterpret_cast<void (*)()>(dlsym(library, "fake_phidget21_reset"));
    }
    bool Ready() const { return setDeviceId && fireAttach && stream && streamSpatial && reset; }

    void (*setDeviceId)(void*, int) = nullptr;
    int (*fireAttach)(void*) = nullptr;
    void (*stream)(void*, const char*, int, int, long) = nullptr;
    void (*streamSpatial)(void*, const PhidgetSpatialSample*, int, long) = nullptr;
    void (*reset)() = nullptr;
};

// The board opened and attached, every output linked to a recording sink.
template <class Component>
struct Board {
    Board(FakeControls& fake, std::int16_t typeId, int deviceId) {
        CInstCustom* root = synth.GetRootModule();
        kit = static_cast<Component*>(
            root->GetContents().AddComponent(std::make_unique<Component>(typeId, &synth, root, 0, 0)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        for (std::size_t i = 0; i < kit->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(kit->GetOutputForLink(static_cast<std::int16_t>(i)));
            sink->AddInput(output->GetType());
            ConnectComponents(*root, *output, sink->In(static_cast<int>(i)));
        }
        kit->L2R_TriggerId(kit->NextTriggerId(), 0);
        fake.setDeviceId(kit->GetHandle(), deviceId);
        fake.fireAttach(kit->GetHandle());
        Drain();
        sink->triggers.reserve(1 << 20);
    }
    void Drain() { synth.GetTimedEventQueue().DispatchGuiEvents(); }
    // Drains until the sink has seen the count of sends.
    void DrainUntil(std::size_t sends) {
        while (sink->triggers.size() < sends) Drain();
    }

    CSynth synth;
    Component* kit = nullptr;
    ScriptedComponent* sink = nullptr;
};
using InterfaceKit = Board<CInstPhidgets0_16_16>;
using SpatialBoard = Board<CInstPhidgetsSpatial>;

void BM_PhidgetsReportToOutput(benchmark::State& state) {
    FakeControls fake;
    if (!fake.Ready()) return state.SkipWithError("the fake phidget21 is not built");
    InterfaceKit board(fake, 564, 68);
    const int rounds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        board.sink->triggers.clear();
        fake.stream(board.kit->GetHandle(), "InputChange", kInputs, rounds, 0);
        board.DrainUntil(static_cast<std::size_t>(kInputs) * rounds);
    }
    state.SetItemsProcessed(state.iterations() * kInputs * rounds);
    fake.reset();
}
BENCHMARK(BM_PhidgetsReportToOutput)->Arg(100)->Arg(1000)->UseRealTime();

// 16 reports every millisecond; the GUI thread drains once a millisecond as well (CPU time).
void BM_PhidgetsReportToOutputAt1kHz(benchmark::State& state) {
    FakeControls fake;
    if (!fake.Ready()) return state.SkipWithError("the fake phidget21 is not built");
    InterfaceKit board(fake, 564, 68);
    constexpr int kRounds = 100;
    for (auto _ : state) {
        board.sink->triggers.clear();
        fake.stream(board.kit->GetHandle(), "InputChange", kInputs, kRounds, 1000000);
        while (board.sink->triggers.size() < std::size_t(kInputs) * kRounds) {
            board.Drain();
            usleep(1000);
        }
    }
    state.SetItemsProcessed(state.iterations() * kInputs * kRounds);
    fake.reset();
}
BENCHMARK(BM_PhidgetsReportToOutputAt1kHz)->Unit(benchmark::kMillisecond);

void BM_PlainOutputSend(benchmark::State& state) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* source = static_cast<ScriptedComponent*>(
        root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    auto* sink = static_cast<ScriptedComponent*>(
        root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    source->AddOutput(15);
    sink->AddInput(15);
    ConnectComponents(*root, source->Out(0), sink->In(0));
    sink->triggers.reserve(1 << 20);
    const int count = kInputs * static_cast<int>(state.range(0));
    for (auto _ : state) {
        sink->triggers.clear();
        for (int i = 0; i < count; ++i) source->Out(0).Send(source->NextTriggerId());
        benchmark::DoNotOptimize(sink->triggers.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainOutputSend)->Arg(100)->Arg(1000);

}  // namespace

namespace {

constexpr int kSpatialSends = 12;  // outputs 4 to 15
const PhidgetSpatialSample kSample{{0.1, 0.05, 0.99}, {1, 2, 3}, {0.25, 0.12, -0.41}, {}};

void BM_PhidgetsSpatialSamples(benchmark::State& state) {
    FakeControls fake;
    if (!fake.Ready()) return state.SkipWithError("the fake phidget21 is not built");
    SpatialBoard board(fake, CInstPhidgetsSpatial::kTypeId, 127);
    const int samples = static_cast<int>(state.range(0));
    for (auto _ : state) {
        board.sink->triggers.clear();
        fake.streamSpatial(board.kit->GetHandle(), &kSample, samples, 0);
        board.DrainUntil(static_cast<std::size_t>(kSpatialSends) * samples);
    }
    state.SetItemsProcessed(state.iterations() * samples);
    fake.reset();
}
BENCHMARK(BM_PhidgetsSpatialSamples)->Arg(1000)->Arg(10000)->UseRealTime();

// The board's fastest rate, a batch every 8 ms; the GUI thread drains every 10 ms as the window's
// timer does (CPU time).
void BM_PhidgetsSpatialSamplesAt125Hz(benchmark::State& state) {
    FakeControls fake;
    if (!fake.Ready()) return state.SkipWithError("the fake phidget21 is not built");
    SpatialBoard board(fake, CInstPhidgetsSpatial::kTypeId, 127);
    constexpr int kSamples = 25;
    for (auto _ : state) {
        board.sink->triggers.clear();
        fake.streamSpatial(board.kit->GetHandle(), &kSample, kSamples, 8000000);
        while (board.sink->triggers.size() < std::size_t(kSpatialSends) * kSamples) {
            board.Drain();
            usleep(10000);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    fake.reset();
}
BENCHMARK(BM_PhidgetsSpatialSamplesAt125Hz)->Unit(benchmark::kMillisecond);

void BM_PhidgetsSpatialEstimateAlone(benchmark::State& state) {
    PhidgetsSpatialEstimate estimate;
    double acceleration[3] = {0.1, 0.05, 0.99};
    const double field[3] = {0.25, 0.12, -0.41};
    for (auto _ : state) {
        acceleration[0] = -acceleration[0];
        benchmark::DoNotOptimize(estimate.Add(acceleration, field));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhidgetsSpatialEstimateAlone);

}  // namespace

// A board's reply reaching its board modules: one reply with new data for all four claws, parsed
// by the board, which fires its claw outputs; each accelerometer module linked to a claw re-checks
// its binding and reads its axes. 0 modules is the parse alone; the replies alternate so the data
// changes every time. The rebinding: the board's claw words name a place with no board (as when
// the board left the list, every module unbinds, resets and fires its outputs), then the board's
// own place again (every module binds, is announced and reads its claw).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/CInstBrixAccel.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/FakeHidBackend.h"
#include "support/ScriptedComponent.h"

namespace {

// A connected board with accelerometer modules linked to its claws in turn.
struct BoardWithModules {
    explicit BoardWithModules(int modules) {
        device.AddDevice({{"/dev/hid-board", "vid_1234&pid_0001", L"Brixel B", L"Tallowbrook"}, {}, -1});
        device.ReplyToEveryWrite(std::vector<std::uint8_t>(64, 0));
        CInstCustom& root = *synth.GetRootModule();
        board = static_cast<CInstBrixel*>(root.GetContents().AddComponent(
            std::make_unique<CInstBrixel>(CInstBrixel::kTypeId, &synth, &root, 0, 0, device)));
        board->L2R_TriggerId(board->NextTriggerId(), 0);
        for (int i = 0; i < modules; ++i) {
            auto* accel = static_cast<CInstBrixAccel*>(root.GetContents().AddComponent(
                std::make_unique<CInstBrixAccel>(CInstBrixAccel::kTypeId, &synth, &root, 0, 0)));
            auto* from = static_cast<CConnectorOut*>(board->GetOutputForLink(static_cast<std::int16_t>(15 + i % 4)));
            auto* to = static_cast<CConnectorIn*>(accel->GetInputForLink(0));
            ConnectAndNotify(root, *from, *to);
            accels.push_back(accel);
        }
    }
    ~BoardWithModules() { board->Stop(); }
    int Bound() const {
        int bound = 0;
        for (CInstBrixAccel* accel : accels) bound += accel->IsBound();
        return bound;
    }

    qm::test::FakeHidBackend device;
    CSynth synth;
    CInstBrixel* board = nullptr;
    std::vector<CInstBrixAccel*> accels;
};

void PerModule(benchmark::State& state, int modules, int passes) {
    if (modules > 0)
        state.counters["ns_per_module"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * modules * passes,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReplyToBoardModules(benchmark::State& state) {
    const int modules = static_cast<int>(state.range(0));
    BoardWithModules rig(modules);
    CInstBrixel* board = rig.board;
    const std::vector<CInstBrixAccel*>& accels = rig.accels;
    const CString replies[2] = {"2343010780FF00" "2343020780FF01" "2343030780FF02" "2343040780FF03",
                                "2343010781FE00" "2343020781FE01" "2343030781FE02" "2343040781FE03"};
    const int bound = rig.Bound();
    std::size_t turn = 0;
    for (auto _ : state) {
        board->OnDataChanged(replies[turn++ & 1]);
        if (!accels.empty()) benchmark::DoNotOptimize(accels.back()->R2L_GetFloat(0, 1));
    }
    state.counters["bound"] = bound;
    PerModule(state, modules, 1);
}

void BM_RebindBoardModules(benchmark::State& state) {
    const int modules = static_cast<int>(state.range(0));
    BoardWithModules rig(modules);
    int unbound = 0;
    for (auto _ : state) {
        rig.board->OnRenumbered(2);  // a place with no board: every module unbinds
        unbound += modules - rig.Bound();
        rig.board->OnRenumbered(1);
    }
    state.counters["bound"] = rig.Bound();
    state.counters["unbound_each_pass"] = static_cast<double>(unbound) / static_cast<double>(state.iterations());
    PerModule(state, modules, 2);
}

}  // namespace

BENCHMARK(BM_ReplyToBoardModules)->Arg(0)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebindBoardModules)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// The voice bookkeeping of a poly section per block: N voices start, are released and are retired
// at the end of the block (their lanes freed, the processes back to the spares), against a plain
// loop writing the same lane fields into as many voice areas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "modules/CInstCustom.h"
#include "stream/CInstVoicesToPoly.h"
#include "streamcode/IPolyStreamEndPoint.h"
#include "support/AddedConnectors.h"

namespace {

class BenchEndPoint : public AddedConnectors<CInst>, public IPolyStreamEndPoint {
public:
    BenchEndPoint(CSynth* synth, CInstCustom* parent) : AddedConnectors<CInst>(14, synth, parent, 100, 10) { AddIn(5); }
    void L2R_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override {
        if (index == 0) endPoints.insert(this);
    }
};

void BM_VoiceBookkeepingBlock(benchmark::State& state) {
    const std::int32_t savedRunMode = RunMode;
    SetRunMode(2);
    {
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        auto* voices = static_cast<CInstVoicesToPoly*>(
            root->GetContents().AddComponent(CreateComponent(610, &synth, root, 10, 10)));
        CInst* endPoint = root->GetContents().AddComponent(std::make_unique<BenchEndPoint>(&synth, root));
        root->LinkPins(voices, endPoint, 0, 0);
        voices->RebuildPolySection(1);
        const int count = static_cast<int>(state.range(0));
        for (auto _ : state) {
            for (int id = 1; id <= count; ++id)
                voices->L2R_VoiceNew(1, id, static_cast<BYTE>(id & 127), 100, 0, nullptr, 0);
            for (int id = 1; id <= count; ++id) voices->L2R_VoiceRelease(1, id, 0, 0, 0, 0);
            voices->RetireFinishedVoices();
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    SetRunMode(savedRunMode);
}
BENCHMARK(BM_VoiceBookkeepingBlock)->Arg(64)->Arg(256);

// N voices held; per block one more starts and is released, and the block's end retires it: the
// event finds its lane through the voice index, the retirement walks the held processes.
void BM_VoiceBookkeepingHeldBlock(benchmark::State& state) {
    const std::int32_t savedRunMode = RunMode;
    SetRunMode(2);
    {
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        auto* voices = static_cast<CInstVoicesToPoly*>(
            root->GetContents().AddComponent(CreateComponent(610, &synth, root, 10, 10)));
        CInst* endPoint = root->GetContents().AddComponent(std::make_unique<BenchEndPoint>(&synth, root));
        root->LinkPins(voices, endPoint, 0, 0);
        voices->RebuildPolySection(1);
        const int count = static_cast<int>(state.range(0));
        for (int id = 1; id <= count; ++id) voices->L2R_VoiceNew(1, id, static_cast<BYTE>(id & 127), 100, 0, nullptr, 0);
        for (auto _ : state) {
            voices->L2R_VoiceNew(1, count + 1, 60, 100, 0, nullptr, 0);
            voices->L2R_VoiceRelease(1, count + 1, 0, 0, 0, 0);
            voices->RetireFinishedVoices();
        }
    }
    SetRunMode(savedRunMode);
}
BENCHMARK(BM_VoiceBookkeepingHeldBlock)->Arg(64)->Arg(256);

// Baseline of the held block: one walk over the lane flags of as many voices.
void BM_VoiceLaneWalkPlainLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<unsigned char> flags(static_cast<std::size_t>(count + 4), 1);
    for (auto _ : state) {
        int sounding = 0;
        for (unsigned char flag : flags) sounding += flag;
        benchmark::DoNotOptimize(sounding);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VoiceLaneWalkPlainLoop)->Arg(64)->Arg(256);

// Baseline: the lane fields a start, a release and a retirement write, in as many areas.
void BM_VoiceFieldsPlainLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::vector<float>> areas(static_cast<std::size_t>((count + 3) / 4), std::vector<float>(0x3150 / 4));
    for (auto _ : state) {
        for (int id = 0; id < count; ++id) {
            float* area = areas[static_cast<std::size_t>(id / 4)].data();
            const int lane = id % 4;
            const float on = -0.0f;
            for (int field : {0x1050, 0x1010, 0x1020, 0x1060, 0x10A0, 0x10B0, 0x10C0, 0x10D0, 0x10E0})
                area[field / 4 + lane] = static_cast<float>(id) + on;
        }
        for (int id = 0; id < count; ++id) {
            float* area = areas[static_cast<std::size_t>(id / 4)].data();
            for (int field : {0x1010, 0x1050, 0x1020, 0x1060}) area[field / 4 + id % 4] = 0.0f;
        }
        benchmark::DoNotOptimize(areas.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VoiceFieldsPlainLoop)->Arg(64)->Arg(256);

}  // namespace

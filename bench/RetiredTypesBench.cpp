// Loading and saving a schematic body of retired components, stand-ins and full replacements
// mixed (31 and 50 and 120 stand in, 479 and 87 are replaced by a spectrum and a float array behind
// ports), each linked on its first input from one source component. The baseline loads the same
// number of ordinary modules holding the spectrum's replacement, which is what a retired component
// costs at least: its module is read from the built-in resource. Items are retired components.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/MakeComponent.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/MessageSink.h"
#include "support/ScopedComponentFactory.h"

namespace {

constexpr std::int16_t kSourceType = 16;
constexpr std::int16_t kMix[] = {31, 50, 120, 479, 87};

// The stand-ins' debug lines are not what is measured.
class QuietSink : public IMessageSink {
public:
    QuietSink() : m_previous(SetMessageSink(this)) {}
    ~QuietSink() override { SetMessageSink(m_previous); }
    int OnMessageBox(const CString&, const CString&, UINT) override { return 0; }
    void OnDebugOutput(const CString&) override {}

private:
    IMessageSink* m_previous;
};

class BenchSource : public CInst {
public:
    using CInst::CInst;
    void LoadData(CArchive& ar, std::int16_t) override { ar >> m_data; }
    void SaveData(CArchive& ar) override { ar << m_data; }

private:
    std::int32_t m_data = 0;
};

void WriteCount(CArchive& ar, int count) {
    if (count < 255) {
        ar << static_cast<BYTE>(count);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(count);
    }
}

void WriteOldRecord(CArchive& ar, std::int16_t typeId) {
    switch (typeId) {
    case 50:
        for (int i = 0; i < 6; ++i) ar << static_cast<std::int32_t>(i);
        break;
    case 120:
        ar << static_cast<std::uint32_t>(2) << static_cast<std::int32_t>(1) << static_cast<std::int32_t>(2)
           << static_cast<std::uint32_t>(1) << static_cast<std::int32_t>(3);
        break;
    case 479:
        ar << static_cast<std::int32_t>(4) << 1.0f << 2.0f << 3.0f << 4.0f << static_cast<std::int32_t>(0);
        break;
    case 87:
        ar << static_cast<std::int32_t>(3) << 0.5f << 0.25f << 0.125f;
        break;
    default:
        break;
    }
}

template <typename Write>
std::vector<BYTE> Bytes(const Write& write) {
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store, 1 << 16);
        write(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// The source, then the retired components, each linked from the source's output 1 to its input 0.
std::vector<BYTE> RetiredBody(int count) {
    return Bytes([count](CArchive& ar) {
        WriteCount(ar, count + 1);
        ar << kSourceType << static_cast<std::int16_t>(1) << static_cast<std::int16_t>(1) << CString()
           << static_cast<std::int32_t>(7);
        for (int i = 0; i < count; ++i) {
            const std::int16_t typeId = kMix[i % std::size(kMix)];
            ar << typeId << static_cast<std::int16_t>(10 + i % 500) << static_cast<std::int16_t>(i / 500) << CString();
            WriteOldRecord(ar, typeId);
        }
        ar << static_cast<WORD>(count);
        for (int i = 0; i < count; ++i) {
            ar << static_cast<BYTE>(0) << static_cast<std::int16_t>(0) << static_cast<BYTE>(1)
               << static_cast<std::int16_t>(i + 1) << static_cast<BYTE>(0) << static_cast<BYTE>(std::min(i, 255))
               << static_cast<BYTE>(0);
        }
    });
}

std::vector<BYTE> SaveBody(CInstCustom& module) {
    return Bytes([&](CArchive& ar) { SaveModuleContents(module.GetContents(), ar); });
}

void LoadBody(CSynth& synth, CInstCustom& module, const std::vector<BYTE>& bytes) {
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 1 << 16);
    synth.Session().SetLoading(true);
    LoadModuleContents(module.GetContents(), ar, 160);
    synth.Listeners().RunOnLoaded();
    synth.Listeners().ClearLoadedComponents();
    synth.Session().SetLoading(false);
}

// Includes deleting the body read in the iteration before, as closing a schematic does.
void RunLoad(benchmark::State& state, const std::vector<BYTE>& bytes, CSynth& synth, int count) {
    for (auto _ : state) {
        CInstCustom module(1, &synth, nullptr, 0, 0);
        LoadBody(synth, module, bytes);
        benchmark::DoNotOptimize(module.GetContents().GetLinkCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_RetiredLoad(benchmark::State& state) {
    const QuietSink quiet;
    qm::test::ScopedComponentFactory sources{kSourceType, &MakeComponent<BenchSource>};
    CSynth synth;
    const int count = static_cast<int>(state.range(0));
    RunLoad(state, RetiredBody(count), synth, count);
}

void BM_RetiredSave(benchmark::State& state) {
    const QuietSink quiet;
    qm::test::ScopedComponentFactory sources{kSourceType, &MakeComponent<BenchSource>};
    CSynth synth;
    const int count = static_cast<int>(state.range(0));
    CInstCustom module(1, &synth, nullptr, 0, 0);
    LoadBody(synth, module, RetiredBody(count));
    for (auto _ : state) benchmark::DoNotOptimize(SaveBody(module).size());
    state.SetItemsProcessed(state.iterations() * count);
}

// The baseline: as many ordinary modules holding the spectrum's replacement.
void BM_RetiredLoadBaselinePlainModules(benchmark::State& state) {
    CSynth synth;
    const int count = static_cast<int>(state.range(0));
    CInstCustom body(1, &synth, nullptr, 0, 0);
    for (int i = 0; i < count; ++i) {
        auto module = std::make_unique<CInstCustom>(1, &synth, &body, static_cast<WORD>(i % 500),
                                                    static_cast<WORD>(i / 500));
        module->LoadModuleResource(4557);
        body.GetContents().AddComponent(std::move(module));
    }
    RunLoad(state, SaveBody(body), synth, count);
}

BENCHMARK(BM_RetiredLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetiredLoadBaselinePlainModules)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetiredSave)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// A played note through MIDI to voices: one note on and its note off while 64 or 256 voices are
// held, the poly side ending the released voice at once as it would once the voice has died away.
// The baseline is the plain loop any allocator needs at least: a search of the voice records for
// the note, once for the note on and once for the note off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "components/midiaudio/CInstMidiToVoices.h"
#include "components/midiaudio/MidiVoiceRecord.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/MidiMessage.h"
#include "streamcode/IVoices.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr int kPlayedNote = 127;

// The poly side: a released voice ends at once.
class EndingVoices : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    void L2R_VoiceNew(TriggerId, int, BYTE, BYTE, int, IVoices* voices, WORD) override { allocator = voices; }
    void L2R_VoiceRelease(TriggerId, int voice, BYTE, BYTE, int, WORD) override {
        if (allocator) allocator->OnVoiceEnded(voice);
    }
    IVoices* allocator = nullptr;
};

void BM_MidiToVoicesNotePair(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInst* allocator = root->GetContents().AddComponent(CreateComponent(365, &synth, root, 5, 5));
    auto* voices = static_cast<EndingVoices*>(
        root->GetContents().AddComponent(std::make_unique<EndingVoices>(&synth, root)));
    voices->AddInput(connector_types::kVoices);
    ConnectComponents(*root, *dynamic_cast<CConnectorOut*>(allocator->GetOutputForLink(0)), voices->In(0));

    MidiMessage message;
    for (int i = 0; i < held; ++i) {
        message.InitShort(0x90, 1, i % kPlayedNote, 100);
        allocator->L2R_Midi(allocator->NextTriggerId(), &message, 0);
    }
    MidiMessage on;
    on.InitShort(0x90, 1, kPlayedNote, 100);
    MidiMessage off;
    off.InitShort(0x80, 1, kPlayedNote, 0);
    for (auto _ : state) {
        allocator->L2R_Midi(1, &on, 0);
        allocator->L2R_Midi(2, &off, 0);
    }
    state.counters["voices"] = static_cast<double>(dynamic_cast<CInstMidiToVoices*>(allocator)->GetVoices().size());
}
BENCHMARK(BM_MidiToVoicesNotePair)->Arg(64)->Arg(256);

void BM_MidiToVoicesNotePairBaseline(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    std::vector<MidiVoiceRecord> records(static_cast<std::size_t>(held) + 1);
    for (int i = 0; i < held; ++i) records[static_cast<std::size_t>(i)].note = static_cast<BYTE>(i % kPlayedNote);
    records.back().note = kPlayedNote;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            benchmark::DoNotOptimize(records.data());
            const auto found = std::find_if(records.begin(), records.end(),
                                            [](const MidiVoiceRecord& r) { return r.note == kPlayedNote; });
            benchmark::DoNotOptimize(found);
        }
    }
}
BENCHMARK(BM_MidiToVoicesNotePairBaseline)->Arg(64)->Arg(256);

}  // namespace

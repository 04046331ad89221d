// The audio device components' lists made again: the entry list after a device component comes
// and goes (one shared rebuild, then every entry component's no-op and triggers), and the channel
// names after a start or stop (each channel component looks its device up in the device list),
// against the plain copy of the device list that many times.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "components/io/audio/CInstAudioDevices.h"
#include "components/io/audio/CInstAudioInOuts.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "modules/CInstCustom.h"
#include "stream/CInstStreamAsioOut.h"
#include "stream/CInstStreamDirectSoundOut.h"
#include "support/FakeAsioDriver.h"
#include "support/FakeDirectSoundDevices.h"

namespace {

struct AudioListsRig {
    explicit AudioListsRig(int devices) {
        for (int k = 0; k < devices; ++k) {
            directSound.Add("Device " + std::to_string(k), 2, 2);
            asio.Add("Driver " + std::to_string(k));
        }
    }
    template <typename Component>
    Component* Add(std::int16_t typeId) {
        CInstCustom* root = synth->GetRootModule();
        auto made = std::make_unique<Component>(typeId, synth.get(), root, 10, 10);
        return static_cast<Component*>(root->GetContents().AddComponent(std::move(made)));
    }

    qm::test::ScopedFakeDirectSoundDevices directSound;
    qm::test::ScopedFakeAsioDrivers asio;
    std::unique_ptr<CSynth> synth = std::make_unique<CSynth>();
};

// Args: entry components, devices of each kind.
void BM_AudioEntriesRebuild(benchmark::State& state) {
    AudioListsRig rig(static_cast<int>(state.range(1)));
    auto* output = rig.Add<CInstStreamDirectSoundOut>(169);
    rig.Add<CInstStreamAsioOut>(160);
    for (int k = 0; k < state.range(0); ++k) rig.Add<CInstAudioDevices>(545);
    for (auto _ : state) {
        // Each withdraws or registers the output and tells every entry component.
        output->Stop();
        output->Start();
    }
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_AudioEntriesRebuild)->Args({10, 4})->Args({10, 40})->Args({100, 4})->Args({100, 40});

// Args: channel components, DirectSound devices; the selected device is the last one listed.
void BM_AudioChannelsRebuild(benchmark::State& state) {
    AudioListsRig rig(static_cast<int>(state.range(1)));
    auto* output = rig.Add<CInstStreamDirectSoundOut>(169);
    output->SetSelectedIndex(static_cast<int>(state.range(1)) - 1);
    for (int k = 0; k < state.range(0); ++k) rig.Add<CInstAudioInOuts>(1162);
    for (auto _ : state) {
        CSingleLock audio(&AudioMutex, true);
        for (IAudioDeviceListener* listener : rig.synth->Listeners().GetAudioDeviceListeners())
            listener->OnAudioStateChanged();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioChannelsRebuild)->Args({10, 4})->Args({10, 40})->Args({100, 4})->Args({100, 40});

// The floor of a channel rebuild: the device list copied once per component.
void BM_DirectSoundListCopied(benchmark::State& state) {
    AudioListsRig rig(static_cast<int>(state.range(1)));
    std::vector<CString> names;
    std::vector<std::int32_t> ids;
    for (auto _ : state) {
        for (int k = 0; k < state.range(0); ++k) {
            names.clear();
            ids.clear();
            GetDirectSoundOutputDevices(names, ids);
            benchmark::DoNotOptimize(names.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectSoundListCopied)->Args({10, 4})->Args({10, 40})->Args({100, 4})->Args({100, 40});

}  // namespace

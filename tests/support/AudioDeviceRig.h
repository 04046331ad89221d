#pragma once
// An engine for the ASIO and DirectSound components: fake ASIO drivers, a message sink, a stream end
// point that counts device blocks (and whether each ran on a thread marked as an audio thread), and
// components made by type id in the root module. The engine lets go of its devices when the rig
// ends.
#include <atomic>
#include <memory>
#include <string>

#include "core/CSynth.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "modules/CInstCustom.h"
#include "platform/win32/AudioThread.h"
#include "stream/AsioDriverLayer.h"
#include "stream/CInstStreamAsioIn.h"
#include "stream/CInstStreamAsioOut.h"
#include "stream/CInstStreamDirectSoundIn.h"
#include "stream/CInstStreamDirectSoundOut.h"
#include "stream/DirectSoundStream.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeAsioDriver.h"
#include "support/StreamSection.h"

namespace qm::test {

class BlockCounter : public IStreamEndPoint {
public:
    void OnBlockEnd(int) override {
        if (!IsAudioThread()) offAudioThread = true;
        ++blocks;
    }
    std::atomic<int> blocks{0};
    std::atomic<bool> offAudioThread{false};
};

class AudioDeviceRig {
public:
    AudioDeviceRig() {
        CSingleLock audio(&AudioMutex, true);
        synth->Listeners().AddStreamEndPoint(&counter);
    }
    ~AudioDeviceRig() {
        synth->AudioDevices().StopAsio(false);
        synth->AudioDevices().StopDirectSound(true);
        {
            CSingleLock audio(&AudioMutex, true);
            synth->Listeners().RemoveStreamEndPoint(&counter);
        }
        synth.reset();
        AudioState = 0;
    }
    AudioDeviceRig(const AudioDeviceRig&) = delete;
    AudioDeviceRig& operator=(const AudioDeviceRig&) = delete;

    CInstCustom* Root() { return synth->GetRootModule(); }

    template <typename Component>
    Component* Add(std::int16_t typeId) {
        auto made = std::make_unique<Component>(typeId, synth.get(), Root(), 10, 10);
        return static_cast<Component*>(Root()->GetContents().AddComponent(std::move(made)));
    }
    // A Mono source with every lane at the value.
    TextPrimitive* AddConstant(float value) {
        std::string text = "float v={";
        for (int i = 0; i < 4; ++i) text += std::string(i ? "," : "") + StreamSection::BitPattern(value);
        text += "};movaps xmm0,v;movaps out0,xmm0;";
        auto made = std::make_unique<TextPrimitive>(synth.get(), Root(), "AudioDeviceRig:" + text, text);
        auto* source = static_cast<TextPrimitive*>(Root()->GetContents().AddComponent(std::move(made)));
        source->AddOut(6);
        return source;
    }
    void Link(CInst* source, int output, CInst* target, int input) { Root()->LinkPins(source, target, output, input); }

    CapturingMessageSink sink;
    ScopedFakeAsioDrivers drivers;
    std::unique_ptr<CSynth> synth = std::make_unique<CSynth>();
    BlockCounter counter;
};

}  // namespace qm::test

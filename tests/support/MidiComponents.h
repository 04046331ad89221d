#pragma once
// A fixture for the MIDI and voice components: a real engine and its root module, components made
// by type id through the factory, scripted sources that answer pulls on chosen inputs, scripted
// sinks that record what leaves chosen outputs, and short-hand for messages. A fixture may give the
// engine fake MIDI devices, which its MIDI entries then list.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CSynth.h"
#include "core/SynthMidiSlots.h"
#include "modules/CInstCustom.h"
#include "platform/MidiMessage.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/RecordingVoices.h"
#include "support/ScriptedComponent.h"
#include "support/SysexBlock.h"

inline MidiMessage ShortMessage(int status, int channel, int data1, int data2) {
    MidiMessage message;
    message.InitShort(status, channel, data1, data2);
    return message;
}

inline MidiMessage SysexMessage(std::initializer_list<BYTE> bytes) {
    MidiMessage message;
    message.InitSysex(SysexBlock(bytes), static_cast<std::uint32_t>(bytes.size()));
    return message;
}

class MidiComponentTest : public ::testing::Test {
protected:
    MidiComponentTest() = default;
    // Devices "In 0", ... and "Out 0", ...; the engine's tables are filled again with them.
    MidiComponentTest(int inputs, int outputs) : devices(std::make_unique<FakeMidiDeviceLayer>()) {
        devices->AddNumberedDevices(inputs, outputs);
        synth.Midi().FillMidiInputTable();
        synth.Midi().FillMidiOutputTable();
    }

    CInstCustom* root() { return synth.GetRootModule(); }

    template <typename Component = CInst>
    Component* Make(int typeId) {
        std::unique_ptr<CInst> made = CreateComponent(typeId, &synth, root(), 5, 5);
        auto* component = dynamic_cast<Component*>(made.get());
        EXPECT_NE(component, nullptr) << "type " << typeId;
        root()->GetContents().AddComponent(std::move(made));
        return component;
    }

    template <typename Scripted = ScriptedComponent>
    Scripted* AddScripted() {
        return static_cast<Scripted*>(root()->GetContents().AddComponent(std::make_unique<Scripted>(&synth, root())));
    }

    static CConnectorIn& InputOf(CInst& component, int i) {
        return *dynamic_cast<CConnectorIn*>(component.GetInputForLink(static_cast<std::int16_t>(i)));
    }
    static CConnectorOut& OutputOf(CInst& component, int i) {
        return *dynamic_cast<CConnectorOut*>(component.GetOutputForLink(static_cast<std::int16_t>(i)));
    }

    // A scripted component whose one output of that type feeds the input.
    ScriptedComponent* Source(CInst& component, int input, ConnectorTypeId type) {
        ScriptedComponent* source = AddScripted();
        source->AddOutput(type);
        lastLink = ConnectComponents(*root(), source->Out(0), InputOf(component, input));
        return source;
    }
    // A scripted component whose one input of that type records the output.
    ScriptedComponent* Sink(CInst& component, int output, ConnectorTypeId type) {
        ScriptedComponent* sink = AddScripted();
        sink->AddInput(type);
        ConnectComponents(*root(), OutputOf(component, output), sink->In(0));
        return sink;
    }
    // A sink on each of the first n outputs.
    std::vector<ScriptedComponent*> Sinks(CInst& component, int n, ConnectorTypeId type) {
        std::vector<ScriptedComponent*> sinks;
        for (int i = 0; i < n; ++i) sinks.push_back(Sink(component, i, type));
        return sinks;
    }
    // How many triggers each sink received.
    static std::vector<std::size_t> Counts(const std::vector<ScriptedComponent*>& sinks) {
        std::vector<std::size_t> counts;
        for (ScriptedComponent* sink : sinks) counts.push_back(sink->triggers.size());
        return counts;
    }
    RecordingVoices* VoicesSink(CInst& component) {
        RecordingVoices* voices = AddScripted<RecordingVoices>();
        ConnectComponents(*root(), OutputOf(component, 0), voices->In(0));
        return voices;
    }

    // Taken out as the editor does, telling both ends, and freed.
    static void Unlink(CLink* link) {
        link->Disconnect(true);
        std::unique_ptr<CLink> gone(link);
    }

    void Play(CInst& component, MidiMessage message) { component.L2R_Midi(component.NextTriggerId(), &message, 0); }
    void Play(CInst& component, int status, int channel, int data1, int data2) {
        Play(component, ShortMessage(status, channel, data1, data2));
    }

    // Installed before the engine is made and gone after it.
    std::unique_ptr<FakeMidiDeviceLayer> devices;
    CSynth synth;
    CLink* lastLink = nullptr;  // of the last Source
};

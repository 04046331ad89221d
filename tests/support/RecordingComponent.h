#pragma once
// Test component on the component base: one int32 of class data, a record of the MIDI it was
// pushed, a switch for deferring MIDI to the GUI thread, and connectors added by hand.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CTimedEventMIDI.h"
#include "platform/MidiMessage.h"
#include "platform/mfc/CArchive.h"
#include "ruby/CTimedEventValue.h"

class RecordingComponent : public CInst {
public:
    struct MidiPush {
        TriggerId id;
        const MidiMessage* pointer;
        MidiMessage message;
        WORD index;
    };

    RecordingComponent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x = 0, WORD y = 0)
        : CInst(typeId, synth, parent, x, y) {}

    void LoadData(CArchive& ar, std::int16_t) override { ar >> classData; }
    void SaveData(CArchive& ar) override { ar << classData; }

    bool WantsMidiOnGuiThread(MidiMessage*, WORD) override { return midiOnGuiThread; }
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override {
        midiPushes.push_back({id, message, *message, index});
    }

    void AddInput(ConnectorTypeId type) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, static_cast<int>(m_inputs.size()), 0, 0));
        m_inputs.back()->SetType(type);
    }
    void AddOutput(ConnectorTypeId type) {
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, static_cast<int>(m_outputs.size()), 0, 0));
        m_outputs.back()->SetType(type);
    }

    std::int32_t classData = 0;
    bool midiOnGuiThread = false;
    std::vector<MidiPush> midiPushes;
};

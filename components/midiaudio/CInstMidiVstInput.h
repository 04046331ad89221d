#pragma once
// The host's MIDI inside a plug-in's schematic: the engine creates one in the root module and
// hands it every message the host sends; each goes out on output 0 as a timed event.
#include "core/CInst.h"
#include "core/SynthListeners.h"

class CInstMidiVstInput : public CInst, public IHostMidiInput {
public:
    using CInst::CInst;
    ~CInstMidiVstInput() override;

    // On the host's thread. The event holds its own copy, SysEx bytes included, so the host may
    // reuse its buffer at once. Dropped without an engine.
    void PostHostMidi(const MidiMessage& message) override;
};

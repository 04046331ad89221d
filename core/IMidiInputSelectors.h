#pragma once
// What the engine asks of the MIDI input selectors (type 144): taking the PC keyboard, MIDI input
// entry 0. The engine's assembly installs the selectors of this library; null removes them, and
// then telling a selector does nothing.
class CInst;

class IMidiInputSelectors {
public:
    virtual ~IMidiInputSelectors() = default;
    virtual void TakeDevice0(CInst& selector) = 0;
};

// Not owned.
void SetMidiInputSelectors(IMidiInputSelectors* selectors);
IMidiInputSelectors* GetMidiInputSelectors();

// The selector takes MIDI input device 0 (the PC keyboard); nothing without installed selectors.
void MidiInputSelectorTakeDevice0(CInst& selector);

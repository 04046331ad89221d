#pragma once
// MIDI input selectors installed for the fixture's lifetime: records every selector told to take
// the PC keyboard.
#include <vector>

#include "components/midiaudio/MidiInputSelectors.h"

class RecordingMidiInputSelectors : public IMidiInputSelectors {
public:
    RecordingMidiInputSelectors() : m_previous(GetMidiInputSelectors()) { SetMidiInputSelectors(this); }
    ~RecordingMidiInputSelectors() override { SetMidiInputSelectors(m_previous); }
    RecordingMidiInputSelectors(const RecordingMidiInputSelectors&) = delete;
    RecordingMidiInputSelectors& operator=(const RecordingMidiInputSelectors&) = delete;

    void TakeDevice0(CInst& selector) override { tookDevice0.push_back(&selector); }

    std::vector<CInst*> tookDevice0;

private:
    IMidiInputSelectors* m_previous;
};

/*
 * Posts each message from a ticked entry to output 0.
 */
#include "components/midiaudio/CInstMidiInputSelector.h"

#include "core/CTimedEventMIDI.h"

void CInstMidiInputSelector::OnMidiMessage(MidiMessage* message) {
    if (message) PostMidiFromOutput(*this, OutputAt(0), *message);
}

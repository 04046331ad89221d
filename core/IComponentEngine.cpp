/*
 * Wraps a MIDI message in a timed event stamped with the current event time and hands its
 * ownership to the GUI queue.
 */
#include "core/IComponentEngine.h"

#include <utility>

#include "core/CSynth.h"
#include "core/CTimedEventMIDI.h"

void IComponentEngine::PostGuiMidi(CInst& target, const MidiMessage& message) {
    auto event = std::make_unique<CTimedEventMIDI>(&target);
    event->index = 99;
    event->time = GetEventTime();
    event->message = message;
    PostGuiTimedEvent(std::move(event));
}

// The implicit upcast needs the full CSynth definition, and keeps null as null.
IComponentEngine* AsEngine(CSynth* synth) { return synth; }

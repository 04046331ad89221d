#pragma once
// The engine's MIDI entries of one direction, as the device components reach them: the shared
// bases of the list, tick-list and single-entry components take one of these two as a parameter.
#include <vector>

#include "core/ComponentEnvironment.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"

struct MidiInputEntries {
    using Listener = IMidiInputListener;
    static int Count(CSynth& synth) { return SynthMidi(synth).GetMidiInputCount(); }
    static void Names(CSynth& synth, std::vector<CString>& names) { SynthMidi(synth).GetMidiInputNames(names); }
    static bool IsFree(CSynth& synth, int entry) { return SynthMidi(synth).IsMidiInputFree(entry); }
    static bool Attach(CSynth& synth, int entry, Listener* listener) {
        return SynthMidi(synth).AttachMidiInputListener(entry, listener);
    }
    static bool Detach(CSynth& synth, int entry, Listener* listener) {
        return SynthMidi(synth).DetachMidiInputListener(entry, listener);
    }
    static void DetachAll(CSynth& synth, Listener* listener) { SynthMidi(synth).DetachMidiInputListenerAll(listener); }
    static void Register(CSynth& synth, Listener* listener) { SynthRegistries(synth).AddMidiInputListener(listener); }
    static void Unregister(CSynth& synth, Listener* listener) { SynthRegistries(synth).RemoveMidiInputListener(listener); }
};

struct MidiOutputEntries {
    using Listener = IMidiOutputListener;
    static int Count(CSynth& synth) { return SynthMidi(synth).GetMidiOutputCount(); }
    static void Names(CSynth& synth, std::vector<CString>& names) { SynthMidi(synth).GetMidiOutputNames(names); }
    static bool IsFree(CSynth& synth, int entry) { return SynthMidi(synth).IsMidiOutputFree(entry); }
    static bool Attach(CSynth& synth, int entry, Listener* listener) {
        return SynthMidi(synth).AttachMidiOutputListener(entry, listener);
    }
    static bool Detach(CSynth& synth, int entry, Listener* listener) {
        return SynthMidi(synth).DetachMidiOutputListener(entry, listener);
    }
    static void DetachAll(CSynth& synth, Listener* listener) { SynthMidi(synth).DetachMidiOutputListenerAll(listener); }
    static void Register(CSynth& synth, Listener* listener) { SynthRegistries(synth).AddMidiOutputListener(listener); }
    static void Unregister(CSynth& synth, Listener* listener) { SynthRegistries(synth).RemoveMidiOutputListener(listener); }
};
